#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "game/core/CommandLine.h"
#include "game/sim/Bot.h"
#include "game/training/DataGame.h"

// A bot's run of the real game (`--simulate`): the bot from the content, a
// fresh data folder (a new player) unless one is given, the loop's step,
// and the report once the run is over.
class Simulation {
public:
    struct Prepared {
        std::unique_ptr<Simulation> simulation;  // none: print `faults`, exit with `exitCode`
        std::vector<std::string> faults;
        int exitCode = 0;
    };
    static Prepared Prepare(const LaunchOptions& options, const std::filesystem::path& contentDir,
                            std::uint32_t seed);
    ~Simulation();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    // A folder made for this run and removed after it: its store is scratch.
    bool scratchStore() const { return ownDataDir_; }
    // The run's length and its frame step; the bot joins the frame here.
    void Configure(engine::AppRun& run);
    // After the store is closed: writes the report and prints the ladder
    // table; false when the report could not be written.
    bool Finish(const DataGame& tables);

private:
    Simulation() = default;

    BotProfile profile_;
    std::uint32_t seed_ = 0;
    float step_ = 0;
    double seconds_ = 0;
    std::filesystem::path dataDir_, out_;
    bool ownDataDir_ = false;
    std::unique_ptr<Bot> bot_;
    std::chrono::steady_clock::time_point started_;
};
