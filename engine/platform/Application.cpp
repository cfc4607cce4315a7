#include "engine/platform/Application.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/RenderPipeline.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

bool quitRequested = false;
int exitCode = 0;

// Feeds scripted commands into the frame's input as game time reaches them.
class ScriptFeed {
public:
    explicit ScriptFeed(std::vector<ScriptCommand> commands) : player_(std::move(commands)) {}

    void Run() {
        // Releases due now; a tap or click releases on the frame after its press.
        for (auto it = releases_.begin(); it != releases_.end();) {
            if (it->time <= Time::unscaledTime + 1e-6) {
                Input::Queue({Input::PointerEvent::Kind::Up, it->point});
                it = releases_.erase(it);
            } else {
                ++it;
            }
        }
        // The margin absorbs the drift of summed frame times, so a command
        // at 2.0 s runs on frame 120 and not 121.
        for (const ScriptCommand& c : player_.TakeDue(Time::unscaledTime + 1e-6)) Execute(c);
    }

private:
    void Execute(const ScriptCommand& c) {
        switch (c.kind) {
            case ScriptCommand::Kind::Tap:
                Press(ScriptToScreen({c.x, c.y}), 0.0);
                break;
            case ScriptCommand::Kind::Click:
            case ScriptCommand::Kind::Hold: {
                const auto matches = World::FindByPath(c.path);
                std::optional<glm::vec2> point;
                if (matches.size() == 1) point = EventSystem::ScreenPointOf(matches[0]);
                if (!point) {
                    std::string what =
                        matches.empty() ? "matches no object"
                        : matches.size() > 1
                            ? "matches " + std::to_string(matches.size()) + " objects"
                            : "is not an interface object";
                    Fail(c, "'" + c.path + "' " + what);
                    break;
                }
                // A button hidden for a moment is no typo: the press goes on
                // to whatever is under its place, and the line says why it
                // may have missed.
                if (!matches[0]->activeInHierarchy())
                    Log::Error(Where(c) + "warning: '" + c.path +
                               "' is inactive; pressed where it would be");
                Press(*point, c.kind == ScriptCommand::Kind::Hold ? c.duration : 0.0);
                break;
            }
            case ScriptCommand::Kind::Offline:
                Reachability::Force(false);
                break;
            case ScriptCommand::Kind::Online:
                Reachability::Force(true);
                break;
            case ScriptCommand::Kind::Key:
                Input::QueueKeyDown(c.key);
                break;
        }
    }

    void Press(glm::vec2 point, double holdSeconds) {
        Input::Queue({Input::PointerEvent::Kind::Down, point});
        // A zero hold still releases one frame later, as a finger would.
        releases_.push_back({Time::unscaledTime + std::max(holdSeconds, 1e-3), point});
    }

    static std::string Where(const ScriptCommand& c) {
        return "script line " + std::to_string(c.line) + ": ";
    }
    static void Fail(const ScriptCommand& c, const std::string& what) {
        Log::Error(Where(c) + what);
        exitCode = 2;
        quitRequested = true;
    }

    struct Release {
        double time;
        glm::vec2 point;
    };
    InputScriptPlayer player_;
    std::vector<Release> releases_;
};

#ifdef __EMSCRIPTEN__
// In a browser the page owns the loop: one World frame per animation frame,
// at the measured frame time. A page that sets Module.fixedFrames steps a
// fixed 1/60 s instead, as a headless desktop run does, so a script plays
// the same at any frame rate. Run never returns (the stack is unwound into
// the browser's event loop); when the run's time is up the loop stops and
// the page hears of it through Module.onRunEnd(exitCode).
struct WebLoop {
    AppRun run;
    ScriptFeed feed;
    std::optional<FrameSystem> scriptStep;
    bool fixedFrames = false;
    double lastFrame = 0.0;
};

void WebFrame(void* arg) {
    auto& loop = *static_cast<WebLoop*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    const float measured = static_cast<float>(now - loop.lastFrame);
    World::Step(loop.lastFrame == 0.0 || loop.fixedFrames
                    ? Application::kHeadlessDeltaTime
                    : std::min(measured, Application::kMaxWindowDeltaTime));
    loop.lastFrame = now;
    if (quitRequested ||
        (loop.run.seconds > 0.0 && Time::unscaledTime + 1e-9 >= loop.run.seconds)) {
        emscripten_cancel_main_loop();
        EM_ASM(
            {
                if (Module.onRunEnd) Module.onRunEnd($0);
            },
            exitCode);
    }
}
#endif

}  // namespace

int Application::Run(const AppRun& run) {
    quitRequested = false;
    exitCode = 0;
#ifdef __EMSCRIPTEN__
    // Lives as long as the page.
    auto* loop = new WebLoop{run, ScriptFeed(run.script), std::nullopt,
                             EM_ASM_INT({ return Module.fixedFrames ? 1 : 0; }) != 0, 0.0};
    loop->scriptStep.emplace(FramePhase::Input, [loop] { loop->feed.Run(); });
    emscripten_set_main_loop_arg(WebFrame, loop, 0, 1);
#endif
    ScriptFeed feed(run.script);
    const FrameSystem scriptStep(FramePhase::Input, [&feed] { feed.Run(); });

    using Clock = std::chrono::steady_clock;
    // A window run takes the measured frame time, clamped so that a stall
    // never becomes one giant step. Frames are paced to about 60 per second
    // even where vsync is missing or ignored (Xvfb, the offscreen driver);
    // with vsync the swap has already waited that long. The player may cap
    // them lower (see RenderQuality).
    auto frameStart = Clock::now();
    bool firstFrame = true;
    while (!quitRequested && (run.seconds <= 0.0 || Time::unscaledTime + 1e-9 < run.seconds ||
                              RenderPipeline::ScreenshotPending())) {
        if (run.headless) {
            const auto start = Clock::now();
            World::Step(run.headlessStep ? run.headlessStep() : kHeadlessDeltaTime);
            FrameRecord::FrameBusy(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            continue;
        }
        const auto now = Clock::now();
        const float measured = std::chrono::duration<float>(now - frameStart).count();
        frameStart = now;
        World::Step(firstFrame ? kHeadlessDeltaTime : std::min(measured, kMaxWindowDeltaTime));
        firstFrame = false;
        FrameRecord::FrameBusy(
            std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
        const int cap = std::max(Renderer::Current().quality().frameCap, 1);
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(960000 / cap));
    }
    return exitCode;
}

void Application::Quit() {
    quitRequested = true;
}
bool Application::isQuitting() {
    return quitRequested;
}

}  // namespace engine
