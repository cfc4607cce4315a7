#pragma once

#include <string>

namespace engine::gl {

// The renderer's shaders. Each is written once in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; only the header differs.
struct ShaderSource {
    const char* vertex;
    const char* fragment;
};

extern const ShaderSource kUIShader;
extern const ShaderSource kLitShader;
extern const ShaderSource kDepthShader;

// Compiles and links a program for the context's dialect; 0 with an error
// line naming `name` when the driver rejects it.
unsigned BuildProgram(const ShaderSource& source, bool gles, const std::string& name);

}  // namespace engine::gl
