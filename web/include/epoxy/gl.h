#pragma once
// The browser build has no epoxy: its one GL is WebGL 2, which is OpenGL ES
// 3.0 with the ES entry points linked directly. The two queries the renderer
// and the window ask epoxy are answered here.
#include <GLES3/gl3.h>

inline int epoxy_gl_version() {
    return 30;
}
inline bool epoxy_is_desktop_gl() {
    return false;
}
