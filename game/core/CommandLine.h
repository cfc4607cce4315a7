#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What the desktop and test builds accept on the command line (a phone build
// has none of it).
struct LaunchOptions {
    bool headless = false;
    double seconds = 0.0;  // 0: run until quit
    std::filesystem::path dataDir;
    bool dataDirGiven = false;  // false: the default above (a simulation then uses a fresh one)
    bool log = false;
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> record;      // every input of the run, as a script
    std::optional<std::filesystem::path> contentDir;  // none: the shipped content
    std::optional<std::filesystem::path> assetDir;    // none: the shipped models, sprites, sounds
    bool checkContentOnly = false;
    std::optional<std::filesystem::path> screenshot;
    double screenshotAt = 0.0;
    // The window's size in pixels, and of a headless run's screen and
    // screenshots: a phone or tablet shape to try the layout on.
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowSizeGiven = false;
    // Pixels a notch or rounded corners hide at each edge: left, top, right,
    // bottom.
    std::array<float, 4> safeArea{};
    std::optional<std::filesystem::path> stats;  // frame statistics, written at exit

    // A simulated player instead of a person or a script (headless).
    bool simulate = false;
    std::string bot = "casual";
    double hours = 10.0;
    std::optional<std::filesystem::path> out;  // none: sim-<bot> in the working folder
    float simulationStep = 0.05f;              // seconds of a frame away from matches
};

struct CommandLineResult {
    LaunchOptions options;
    // Set when the program should stop at once: 0 after --help, 2 after a
    // bad flag or value (the one-line message is in `message`).
    std::optional<int> exitCode;
    std::string message;
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// $XDG_DATA_HOME/idletrainer, else ~/.local/share/idletrainer.
std::filesystem::path DefaultDataDir();
