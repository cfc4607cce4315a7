#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace engine {

struct WindowOptions {
    std::string title = "Idle Trainer";
    int width = 540;  // portrait phone proportions
    int height = 960;
    // Hidden, on SDL's offscreen driver: the frames are drawn for screenshots
    // only and the run needs no display.
    bool headless = false;
    bool vsync = true;
    // Of the window's own buffer; 0 for none, falls back to none when
    // refused. The renderer multisamples its 3D pass itself, as the
    // player's quality settings say, so the game asks for none here.
    int msaaSamples = 0;
    // Starts on the OpenGL ES 3.0 context a phone would get (desktop GL 3.3
    // core is tried first otherwise, ES 3.0 after it). A browser has only
    // WebGL 2, which is ES 3.0.
#ifdef __EMSCRIPTEN__
    bool preferGLES = true;
#else
    bool preferGLES = false;
#endif
};

// The game's one window on SDL2: its GL context and renderer, and the
// events of each frame's input step (pointer, resize, quit).
class Window {
public:
    // Opens the window, installs the GL renderer and sets Input::screenSize
    // to the drawable size. False with an error line when no GL 3.3 core or
    // ES 3.0 context can be had; the null renderer stays in place then.
    static bool Open(const WindowOptions& options);
    // Puts the null renderer back and closes the window.
    static void Close();

    static bool isOpen();
    static bool isGLES();
};

}  // namespace engine
