#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/InputScript.h"

namespace engine {

struct AppRun {
    bool headless = true;
    double seconds = 0.0;  // quit after this much unscaled game time; 0 runs until Quit
    std::vector<ScriptCommand> script;
    // The step of each headless frame, asked before the frame; empty: 1/60 s.
    // A simulation takes larger steps where the game allows them.
    std::function<float()> headlessStep;
};

// The game loop: input (main-thread queue, scripted input), then one World
// frame, until the run's time is up (and every requested screenshot is
// taken) or Quit is called. Headless runs step a fixed 1/60 s as fast as
// they can; window runs step the measured frame time.
class Application {
public:
    // Returns the process exit code: 0, or 2 when the script names an object
    // that does not exist (or more than one).
    static int Run(const AppRun& run);
    static void Quit();
    static bool isQuitting();

    static constexpr float kHeadlessDeltaTime = 1.0f / 60.0f;
    static constexpr float kMaxWindowDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine
