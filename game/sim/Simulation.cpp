/*
 * Takes a simulated run from command line to report. Prepare checks the bot and fills a
 * Simulation, Configure builds the Bot from it and hooks it into the frame loop, and Finish turns
 * the bot's record into files and a printed table. Configure has to come before Finish, which
 * reads the bot and the start time set there. The destructor deletes the data folder if Prepare
 * made it.
 */
#include "game/sim/Simulation.h"

#include <stdlib.h>

#include <cstdio>
#include <system_error>

#include "game/sim/SimulationReport.h"

namespace fs = std::filesystem;

Simulation::Prepared Simulation::Prepare(const LaunchOptions& options, const fs::path& contentDir,
                                         std::uint32_t seed) {
    Prepared prepared;
    const std::vector<std::string> names = BotNames(contentDir);
    // Checked before loading, so a mistyped name gets the list of bots there are. This exits with
    // 2, a faulty bot file with 3.
    if (std::find(names.begin(), names.end(), options.bot) == names.end()) {
        std::string known;
        for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
        prepared.faults.push_back("--bot: no bot '" + options.bot + "' in " +
                                  BotFolder(contentDir).string() + " (there are: " + known + ")");
        prepared.exitCode = 2;
        return prepared;
    }
    BotProfileLoad load = LoadBotProfile(contentDir, options.bot);
    if (!load.ok()) {
        prepared.faults = std::move(load.faults);
        prepared.exitCode = 3;
        return prepared;
    }
    std::unique_ptr<Simulation> s(new Simulation());
    s->profile_ = std::move(load.profile);
    s->seed_ = seed;
    s->step_ = options.simulationStep;
    s->seconds_ = options.hours * 3600.0;
    s->out_ = options.out.value_or(fs::path("sim-" + options.bot));
    if (options.dataDirGiven) {
        s->dataDir_ = options.dataDir;
    } else {
        // A new player each run, so runs compare; the folder goes at the end.
        std::string pattern = (fs::temp_directory_path() / "idletrainer-sim-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so afterwards `pattern` names the
        // folder it made.
        if (!mkdtemp(pattern.data())) {
            prepared.faults.push_back("--simulate: cannot make a data folder in " +
                                      fs::temp_directory_path().string());
            prepared.exitCode = 2;
            return prepared;
        }
        s->dataDir_ = pattern;
        // Set only once the folder exists; on the failure path above, the destructor then removes
        // nothing.
        s->ownDataDir_ = true;
    }
    prepared.simulation = std::move(s);
    return prepared;
}

Simulation::~Simulation() {
    std::error_code ec;
    if (ownDataDir_) fs::remove_all(dataDir_, ec);
}

void Simulation::Configure(engine::AppRun& run) {
    bot_ = std::make_unique<Bot>(profile_, seed_);
    bot_->coarseStep = step_;
    run.headless = true;
    run.seconds = seconds_;
    // The step holds a bare pointer to the bot, so this Simulation must outlive the run.
    run.headlessStep = [bot = bot_.get()] { return bot->Step(); };
    started_ = std::chrono::steady_clock::now();
}

bool Simulation::Finish(const DataGame& tables) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const SimulationReport report =
        WriteSimulationReport(bot_->record(), tables, profile_.name, seconds_, wall, out_);
    std::fputs(report.table.c_str(), stdout);
    if (!report.error.empty()) std::fprintf(stderr, "--simulate: %s\n", report.error.c_str());
    return report.error.empty();
}
