#include "game/core/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "idletrainer";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "idletrainer";
}

namespace {

// CLI11's range check prints the whole double range; this says what is wanted.
const CLI::Validator kPositiveSeconds(
    [](std::string& text) -> std::string {
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
            value > 0)
            return {};
        return "'" + text + "' is not a positive number of seconds";
    },
    "SECONDS");

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    CommandLineResult result;
    LaunchOptions& o = result.options;
    o.dataDir = DefaultDataDir();

    CLI::App app{"Idle Trainer"};
    app.add_flag("--headless", o.headless, "Run without window or audio at a fixed 1/60 s step");
    app.add_option("--seconds", o.seconds, "Quit after this many seconds of game time")
        ->check(kPositiveSeconds);
    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Folder of the save store");
    app.add_flag("--log", o.log, "Write debug and error lines to stdout");
    std::uint32_t seed = 0;
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random numbers");
    std::string script;
    auto* scriptOption = app.add_option("--script", script, "Timed input for headless runs")
                             ->check(CLI::ExistingFile);
    std::string record;
    app.add_option("--record", record, "Write every input of the run to FILE as a script");
    std::string content;
    app.add_option("--content", content, "Play on another content folder")
        ->check(CLI::ExistingDirectory);
    std::string assets;
    app.add_option("--assets", assets, "Take models, sprites and sounds from another folder")
        ->check(CLI::ExistingDirectory);
    std::string checkDir;
    auto* check = app.add_option("--check-content", checkDir,
                                 "Only check a content folder (default: the shipped one)")
                      ->expected(0, 1);

    auto* simulate = app.add_flag("--simulate", o.simulate,
                                  "Play headless with a bot instead of a person or a script");
    app.add_option("--bot", o.bot, "The bot of content/bots to play (idle, casual, active)")
        ->needs(simulate);
    app.add_option("--hours", o.hours, "Hours of game time to simulate (default 10)")
        ->check(CLI::Range(1e-4, 1000.0))
        ->needs(simulate);
    std::string out;
    app.add_option("--out", out, "Folder of the simulation's CSV files and plot")->needs(simulate);
    app.add_option("--step", o.simulationStep,
                   "Seconds per frame away from matches (default 0.05; matches run at 1/60)")
        ->check(CLI::Range(1.0 / 60.0, 0.05))
        ->needs(simulate);

    simulate->excludes(scriptOption);

    std::string screenshot;
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot, "Write a PNG of the frame at --at seconds");
    app.add_option("--at", o.screenshotAt, "Game time of the screenshot (default 0)")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshotOption);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        result.message = app.help();
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& e) {
        result.message = e.what();
        result.exitCode = 2;
        return result;
    }
    if (!dataDir.empty()) {
        o.dataDir = dataDir;
        o.dataDirGiven = true;
    }
    if (!out.empty()) o.out = out;
    if (o.simulate) o.headless = true;
    if (seedOption->count() > 0) o.seed = seed;
    if (scriptOption->count() > 0) o.script = script;
    if (!record.empty()) o.record = record;
    if (!content.empty()) o.contentDir = content;
    if (!assets.empty()) o.assetDir = assets;
    if (screenshotOption->count() > 0) o.screenshot = screenshot;
    if (check->count() > 0) {
        o.checkContentOnly = true;
        if (!checkDir.empty()) o.contentDir = checkDir;
    }
    return result;
}
