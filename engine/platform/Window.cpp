#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AppState.h"
#include "engine/platform/Application.h"
#include "engine/render/GL.h"
#include "engine/render/GLRenderer.h"

namespace engine {
namespace {

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    std::optional<FrameSystem> pump;
    glm::vec2 screenSizeBefore{0.0f};
};

WindowState& S() {
    static WindowState state;
    return state;
}

glm::ivec2 DrawableSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(S().window, &width, &height);
    return {width, height};
}

// Window coordinates are points; on a HiDPI screen the drawable has more
// pixels than that, and input works in drawable pixels.
glm::vec2 ToPixels(int x, int y) {
    int width = 1;
    int height = 1;
    SDL_GetWindowSize(S().window, &width, &height);
    const glm::vec2 scale =
        glm::vec2(DrawableSize()) / glm::vec2(std::max(width, 1), std::max(height, 1));
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
}

void Queue(Input::PointerEvent::Kind kind, glm::vec2 position) {
    Input::Queue({kind, position});
}

// The frame's input step: mouse and the first finger both drive the one
// pointer (Input::QueueTouch keeps to the first finger). SDL mirrors touches as mouse events and
// (on phones) clicks as touches; those copies are dropped so nothing arrives twice.
void PumpEvents() {
    using Kind = Input::PointerEvent::Kind;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    Input::screenSize = glm::vec2(DrawableSize());
#ifdef __EMSCRIPTEN__
                // A page is "in the background" while its tab is hidden; the
                // keyboard focus leaving the canvas does not count.
                if (e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    AppStateEvents::Report(AppState::Background);
                if (e.window.event == SDL_WINDOWEVENT_SHOWN)
                    AppStateEvents::Report(AppState::Foreground);
#else
                // A desktop window is "in the background" while minimised or
                // while another window has the focus.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    AppStateEvents::Report(AppState::Background);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    AppStateEvents::Report(AppState::Foreground);
#endif
                break;
            case SDL_APP_WILLENTERBACKGROUND:  // a phone's own events
                AppStateEvents::Report(AppState::Background);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                AppStateEvents::Report(AppState::Foreground);
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F3) Input::QueueKeyDown(Input::Key::F3);
                if (e.key.keysym.sym == SDLK_F5) Input::QueueKeyDown(Input::Key::F5);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                Queue(e.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                      ToPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Queue(Kind::Move, ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                const Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down
                                  : e.type == SDL_FINGERUP ? Kind::Up
                                                           : Kind::Move;
                Input::QueueTouch(
                    {kind, static_cast<std::int64_t>(e.tfinger.fingerId),
                     glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(DrawableSize())});
                break;
            }
            default:
                break;
        }
    }
}

void DestroyWindow() {
    WindowState& s = S();
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
}

void StopVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

struct ContextAttempt {
    bool gles;
    int samples;
};

std::vector<ContextAttempt> Attempts(const WindowOptions& options) {
    std::vector<ContextAttempt> attempts;
    for (bool gles : {options.preferGLES, !options.preferGLES}) {
        if (options.msaaSamples > 0) attempts.push_back({gles, options.msaaSamples});
        attempts.push_back({gles, 0});
    }
    return attempts;
}

bool TryContext(const WindowOptions& options, const ContextAttempt& attempt) {
    WindowState& s = S();
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        attempt.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attempt.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attempt.samples);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    // The window is made again for each attempt: its pixel format is fixed
    // when it is created.
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!s.window) return false;
    s.context = SDL_GL_CreateContext(s.window);
    std::string missing;
    if (s.context && !gl::LoadFunctions(missing)) Log::Debug("the GL context lacks " + missing);
    if (s.context && missing.empty() && gl::ContextVersion() >= (attempt.gles ? 30 : 33) &&
        gl::IsDesktop() == !attempt.gles) {
        s.gles = attempt.gles;
        return true;
    }
    DestroyWindow();
    return false;
}

void ChooseVideoDriver(bool headless) {
    if (headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        return;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
#ifndef __EMSCRIPTEN__  // a browser page always has its canvas
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        Log::Debug("no display: the window is drawn offscreen");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
#endif
}

}  // namespace

bool Window::Open(const WindowOptions& options) {
    if (isOpen()) Close();
    WindowState& s = S();
    ChooseVideoDriver(options.headless);
    // The game takes no typed text, yet SDL opens an X input method, which
    // parses the locale's whole table of compose sequences (over half a
    // megabyte held for the run). An empty table serves every key the game
    // reads; a player's own choice of table is left alone.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
        StopVideo();
        return false;
    }

    std::unique_ptr<GLRenderer> renderer;
    int samples = 0;
    for (const ContextAttempt& attempt : Attempts(options)) {
        if (!TryContext(options, attempt)) continue;
        renderer = GLRenderer::Create({DrawableSize, [] { SDL_GL_SwapWindow(S().window); }});
        if (renderer) {
            samples = attempt.samples;
            break;
        }
        DestroyWindow();
    }
    if (!renderer) {
        Log::Error(std::string("no OpenGL 3.3 core or OpenGL ES 3.0 context: ") + SDL_GetError());
        StopVideo();
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync && !options.headless ? 1 : 0);

    Renderer::Install(std::move(renderer));
    s.screenSizeBefore = Input::screenSize;
    Input::screenSize = glm::vec2(DrawableSize());
    s.pump.emplace(FramePhase::Input, PumpEvents);

    const glm::ivec2 size = DrawableSize();
    Log::Debug("window open: " + std::to_string(size.x) + "x" + std::to_string(size.y) + " on " +
               SDL_GetCurrentVideoDriver() + ", " +
               reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
               (samples > 0 ? ", " + std::to_string(samples) + "x MSAA" : ""));
    return true;
}

void Window::Close() {
    WindowState& s = S();
    if (!s.window) return;
    s.pump.reset();
    Renderer::Install(nullptr);  // frees GL objects while the context is current
    DestroyWindow();
    StopVideo();
    Input::screenSize = s.screenSizeBefore;
}

bool Window::isOpen() {
    return S().window != nullptr;
}
bool Window::isGLES() {
    return S().gles;
}

}  // namespace engine
