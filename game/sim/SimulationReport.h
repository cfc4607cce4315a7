#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/sim/Bot.h"
#include "game/training/DataGame.h"

// What a simulated run shows a balance designer, written to a folder:
// ladder.csv (when each ladder step was reached), timeline.csv (money,
// income and part levels over time), matches.csv (won and lost per
// opponent) and plot.svg (money and income over time on a log scale, the
// ladder steps marked). Returns the ladder table printed at the end of a
// run; `error` is set when a file cannot be written.
struct SimulationReport {
    std::string table;
    std::string error;
};

SimulationReport WriteSimulationReport(const Bot::Record& record, const DataGame& tables,
                                       const std::string& botName, double gameSeconds,
                                       double wallSeconds, const std::filesystem::path& folder);

// "1:02:03" for 3723 s.
std::string ClockText(double seconds);
