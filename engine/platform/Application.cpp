#include "engine/platform/Application.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

bool quitRequested = false;
int exitCode = 0;

// Feeds scripted commands into the frame's input as game time reaches them.
class ScriptFeed {
public:
    explicit ScriptFeed(std::vector<ScriptCommand> commands) : player_(std::move(commands)) {}

    void Run() {
        if (releasePending_) {
            Input::Queue({Input::PointerEvent::Kind::Up, releaseAt_});
            releasePending_ = false;
        }
        // The margin absorbs the drift of summed frame times, so a command
        // at 2.0 s runs on frame 120 and not 121.
        for (const ScriptCommand& c : player_.TakeDue(Time::unscaledTime + 1e-6)) Execute(c);
    }

private:
    void Execute(const ScriptCommand& c) {
        switch (c.kind) {
            case ScriptCommand::Kind::Tap: {
                const glm::vec2 p = glm::vec2(c.x / 1080.0f, c.y / 1920.0f) * Input::screenSize;
                Input::Queue({Input::PointerEvent::Kind::Down, p});
                releasePending_ = true;  // up on the next frame, as a finger would
                releaseAt_ = p;
                break;
            }
            case ScriptCommand::Kind::Click:
            case ScriptCommand::Kind::Hold: {
                const auto matches = World::FindByPath(c.path);
                if (matches.size() != 1) {
                    Log::Error("script line " + std::to_string(c.line) + ": '" + c.path +
                               (matches.empty() ? "' matches no object"
                                                : "' matches " + std::to_string(matches.size()) +
                                                      " objects"));
                    exitCode = 2;
                    quitRequested = true;
                }
                break;
            }
            case ScriptCommand::Kind::Offline: Reachability::Force(false); break;
            case ScriptCommand::Kind::Online: Reachability::Force(true); break;
        }
    }

    InputScriptPlayer player_;
    bool releasePending_ = false;
    glm::vec2 releaseAt_{0.0f};
};

}  // namespace

int Application::Run(const AppRun& run) {
    quitRequested = false;
    exitCode = 0;
    ScriptFeed feed(run.script);
    const World::SystemId inputSystem =
        World::AddSystem(FramePhase::Input, [&feed] { feed.Run(); });

    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    while (!quitRequested && (run.seconds <= 0.0 || Time::unscaledTime + 1e-9 < run.seconds)) {
        World::Step(kHeadlessDeltaTime);
        if (!run.headless) {
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        }
    }
    World::RemoveSystem(inputSystem);
    return exitCode;
}

void Application::Quit() { quitRequested = true; }
bool Application::isQuitting() { return quitRequested; }

}  // namespace engine
