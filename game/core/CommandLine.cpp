/*
 * Turns the program's arguments into LaunchOptions, or into an exit code and a message when the
 * program should stop. ParseCommandLine declares the flags on a CLI11 app, whose validators reject
 * malformed sizes, insets and durations during the parse. Plain values are written straight into
 * the options, while optional ones land in local strings first and are copied over only after a
 * successful parse. The size and inset parsers serve both as validators and as converters, so the
 * two steps cannot disagree.
 */
#include "game/core/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "idletrainer";
    const char* home = std::getenv("HOME");
    // With no HOME either, the path is relative to the working folder: ./.local/share/idletrainer.
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "idletrainer";
}

namespace {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

// CLI11's range check prints the whole double range; this says what is wanted.
const CLI::Validator kPositiveSeconds(
    [](std::string& text) -> std::string {
        // from_chars stops at the first character it can't use, so the end must be compared too,
        // or "5s" would pass as 5. It also reads "inf" and "nan", which isfinite turns away.
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
            value > 0)
            return {};
        return "'" + text + "' is not a positive number of seconds";
    },
    "SECONDS");

// "WxH", each side 64 to 8192 pixels.
std::optional<std::array<int, 2>> ParseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    std::array<int, 2> size{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // For "540x960" the x is at 3, so the width is read from "540" and the height from "960". Both
    // reads must use up their whole part: "540x960x2" stops at the second x and is refused, and
    // "x960" has no width to read.
    const auto [wEnd, wEc] = std::from_chars(begin, begin + x, size[0]);
    const auto [hEnd, hEc] = std::from_chars(begin + x + 1, end, size[1]);
    if (wEc != std::errc() || hEc != std::errc() || wEnd != begin + x || hEnd != end)
        return std::nullopt;
    for (int side : size)
        if (side < kMinSide || side > kMaxSide) return std::nullopt;
    return size;
}

const CLI::Validator kWindowSize(
    [](std::string& text) -> std::string {
        if (ParseSize(text)) return {};
        return "'" + text + "' is not WIDTHxHEIGHT with sides of " + std::to_string(kMinSide) +
               " to " + std::to_string(kMaxSide) + " pixels";
    },
    "WxH");

// "L,T,R,B": four pixel counts of 0 or more.
std::optional<std::array<float, 4>> ParseInsets(const std::string& text) {
    std::array<float, 4> insets{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < insets.size(); ++i) {
        const auto [next, ec] = std::from_chars(at, end, insets[i]);
        if (ec != std::errc() || !std::isfinite(insets[i]) || insets[i] < 0) return std::nullopt;
        at = next;
        // A comma must follow each of the first three numbers but not the last, so "0,44,0,34"
        // passes, while "0,44,0" fails at the missing comma.
        if (i + 1 < insets.size()) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
    }
    // Text left after the fourth number, such as a fifth value, makes the whole argument invalid.
    if (at != end) return std::nullopt;
    return insets;
}

const CLI::Validator kInsets(
    [](std::string& text) -> std::string {
        if (ParseInsets(text)) return {};
        return "'" + text + "' is not LEFT,TOP,RIGHT,BOTTOM in pixels of 0 or more";
    },
    "L,T,R,B");

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    CommandLineResult result;
    LaunchOptions& o = result.options;
    // Stands unless a --data-dir that isn't empty replaces it after the parse.
    o.dataDir = DefaultDataDir();

    CLI::App app{"Idle Trainer"};
    app.add_flag("--headless", o.headless, "Run without window or audio at a fixed 1/60 s step");
    app.add_option("--seconds", o.seconds, "Quit after this many seconds of game time")
        ->check(kPositiveSeconds);
    // CLI11 keeps references to these locals and fills them in app.parse, so they must live until
    // then.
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
    // The folder may be left out, so only the option's count tells whether the flag was given.
    auto* check = app.add_option("--check-content", checkDir,
                                 "Only check a content folder (default: the shipped one)")
                      ->expected(0, 1);

    auto* simulate = app.add_flag("--simulate", o.simulate,
                                  "Play headless with a bot instead of a person or a script");
    // The name is passed on unchecked here. Like the other options that need --simulate, it is a
    // parse error without it.
    app.add_option("--bot", o.bot, "The bot of content/bots to play (idle, casual, active)")
        ->needs(simulate);
    // The lower limit of 1e-4 hours is 0.36 seconds of game time.
    app.add_option("--hours", o.hours, "Hours of game time to simulate (default 10)")
        ->check(CLI::Range(1e-4, 1000.0))
        ->needs(simulate);
    std::string out;
    app.add_option("--out", out, "Folder of the simulation's CSV files and plot")->needs(simulate);
    app.add_option("--step", o.simulationStep,
                   "Seconds per frame away from matches (default 0.05; matches run at 1/60)")
        ->check(CLI::Range(1.0 / 60.0, 0.05))
        ->needs(simulate);

    // The bot and a script would both supply the input, so giving both is a parse error.
    simulate->excludes(scriptOption);

    std::string screenshot;
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot, "Write a PNG of the frame at --at seconds");
    app.add_option("--at", o.screenshotAt, "Game time of the screenshot (default 0)")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshotOption);

    std::string window;
    app.add_option("--window,--size", window,
                   "Window size, and a headless run's screen and screenshot size (default 540x960)")
        ->check(kWindowSize);
    std::string safeArea;
    app.add_option("--safe-area", safeArea,
                   "Pixels a notch or rounded corners hide at the left, top, right and bottom edge")
        ->check(kInsets);
    std::string stats;
    app.add_option("--stats", stats,
                   "Write frame statistics (first frame, frame busy median and p99, draw calls, "
                   "triangles, texture memory) to FILE as JSON at exit");

    // CallForHelp derives from ParseError, so its handler must come first, or --help would end
    // with code 2.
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
    // --simulate alone is enough; --headless need not be given with it.
    if (o.simulate) o.headless = true;
    // The count is tested instead of the value, because 0 is a valid seed.
    if (seedOption->count() > 0) o.seed = seed;
    if (scriptOption->count() > 0) o.script = script;
    // For the options tested with empty(), an empty value is the same as leaving the option out.
    if (!record.empty()) o.record = record;
    if (!content.empty()) o.contentDir = content;
    if (!assets.empty()) o.assetDir = assets;
    if (screenshotOption->count() > 0) o.screenshot = screenshot;
    // The validator has already accepted the text, so a given size converts here. windowSizeGiven
    // tells a typed 540x960 from the same default.
    if (const auto size = window.empty() ? std::nullopt : ParseSize(window)) {
        o.windowWidth = (*size)[0];
        o.windowHeight = (*size)[1];
        o.windowSizeGiven = true;
    }
    if (const auto insets = safeArea.empty() ? std::nullopt : ParseInsets(safeArea))
        o.safeArea = *insets;
    if (!stats.empty()) o.stats = stats;
    // A folder given here wins over --content; without one, contentDir keeps the --content folder,
    // or stays unset for the shipped content.
    if (check->count() > 0) {
        o.checkContentOnly = true;
        if (!checkDir.empty()) o.contentDir = checkDir;
    }
    return result;
}
