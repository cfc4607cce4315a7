/*
 * Defines the GL function pointers, fills them through SDL and answers questions about the current
 * context. LoadFunctions must succeed before the rest is used on desktop, since the version and
 * extension queries themselves call through those pointers. The browser build has no pointers to
 * fill.
 */
#include "engine/render/GL.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#ifndef __EMSCRIPTEN__
namespace engine {
// Each list entry becomes one pointer, null until LoadFunctions runs.
#define ENGINE_GL_DEFINE(type, name) type name = nullptr;
ENGINE_GL_FUNCTIONS(ENGINE_GL_DEFINE)
ENGINE_GL_LATER_FUNCTIONS(ENGINE_GL_DEFINE)
#undef ENGINE_GL_DEFINE
}  // namespace engine
#endif

namespace engine::gl {
namespace {

#ifndef __EMSCRIPTEN__
void APIENTRY NoShaderCompilerRelease() {}
#endif

// "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...".
const char* VersionText() {
    const GLubyte* text = glGetString(GL_VERSION);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

bool LoadFunctions(std::string& missing) {
    missing.clear();
#ifndef __EMSCRIPTEN__
// Only the first absent name is kept, though loading goes on through the list.
#define ENGINE_GL_LOAD(type, name)                               \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
    if (!name && missing.empty()) missing = #name;
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
    if (!missing.empty()) return false;
    ENGINE_GL_LATER_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    // A newer one the driver lacks is no reason to refuse the context.
    if (!glReleaseShaderCompiler) glReleaseShaderCompiler = NoShaderCompilerRelease;
    // Forgets names noted from the later list: glTexStorage2D may stay null while the load still
    // succeeds.
    missing.clear();
#endif
    return true;
}

Version ReadVersion(const char* text) {
    Version version;
    constexpr const char* kEs = "OpenGL ES";
    if (std::strncmp(text, kEs, std::strlen(kEs)) == 0) {
        version.desktop = false;
        text += std::strlen(kEs);
    }
    int major = 0, minor = 0;
    // "4.5 (Core Profile)" gives 45. A minor of 10 or more is refused because 3.10 would read as
    // 40; the number then stays 0.
    if (std::sscanf(text, "%d.%d", &major, &minor) == 2 && major >= 0 && minor >= 0 && minor < 10)
        version.number = major * 10 + minor;
    return version;
}

int ContextVersion() {
    return ReadVersion(VersionText()).number;
}

bool IsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return ReadVersion(VersionText()).desktop;
#endif
}

bool HasExtension(const char* name) {
    // Extensions are asked for one by one because a core profile no longer offers them as a single
    // string.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
            return true;
    }
    return false;
}

}  // namespace engine::gl
