#include <gtest/gtest.h>

#include "engine/platform/Window.h"
#include "engine/render/GL.h"

namespace {

TEST(GLLoaderTest, VersionTextsOfDesktopAndEsDrivers) {
    struct Case {
        const char* text;
        int number;
        bool desktop;
    };
    const Case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", 45, true},
        {"3.3 (Core Profile) Mesa 22.3.6", 33, true},
        {"OpenGL ES 3.2 Mesa 22.3.6", 32, false},
        {"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", 30, false},
        {"", 0, true},
        {"OpenGL ES", 0, false},
        {"three point three", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::gl::Version version = engine::gl::ReadVersion(c.text);
        EXPECT_EQ(version.number, c.number);
        EXPECT_EQ(version.desktop, c.desktop);
    }
}

// Each context the window makes is the kind it asked for and serves every
// entry point (a missing one fails the window's attempt at that context).
// ES first: with Mesa's EGL preloaded (the leak check's set-up) a process
// that made a desktop context before gets desktop answers from an ES one,
// which no game run does (it makes one kind of context).
TEST(GLLoaderTest, TheContextsTheWindowMakesAreWhatTheyClaim) {
    for (bool gles : {true, false}) {
        SCOPED_TRACE(gles ? "ES" : "desktop");
        engine::WindowOptions options;
        options.headless = true;
        options.preferGLES = gles;
        if (!engine::Window::Open(options)) GTEST_SKIP() << "no offscreen OpenGL here";
        EXPECT_EQ(engine::gl::IsDesktop(), !engine::Window::isGLES());
        EXPECT_GE(engine::gl::ContextVersion(), engine::Window::isGLES() ? 30 : 33);
        if (gles) {
            EXPECT_TRUE(engine::Window::isGLES()) << "this machine has an ES 3 context";
        }
        engine::Window::Close();
    }
}

}  // namespace
