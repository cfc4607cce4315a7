#include "engine/render/GLShaders.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

constexpr const char* kDesktopHeader = "#version 330 core\n";
// ES has no default precision for floats in fragment shaders nor for
// shadow samplers anywhere.
constexpr const char* kESHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* body, bool gles, const std::string& name) {
    const char* parts[2] = {gles ? kESHeader : kDesktopHeader, body};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned BuildProgram(const ShaderSource& source, bool gles, const std::string& name) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, source.vertex, gles, name);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, source.fragment, gles, name);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("shader " + name + " does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// ---- 2D interface: textured, tinted triangles in framebuffer pixels --------

const ShaderSource kUIShader = {
    R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)",
    R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUV) * vColor;
}
)"};

// ---- 3D: one directional light, hemisphere ambient, soft shadow map -------
//
// Colours arrive as sRGB and are lit in linear space; the result is encoded
// back to sRGB in the shader, so the interface drawn on top blends exactly as
// it was painted.

const ShaderSource kLitShader = {
    R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform vec2 uMainTexOffset;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vShadowPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 normal = normalize(uNormalMatrix * aNormal);
    vWorldPosition = world.xyz;
    vNormal = normal;
    vUV = aUV + uMainTexOffset;
    vColor = aColor;
    // Looking the shadow up a little off the surface keeps flat faces from
    // shadowing themselves.
    vShadowPosition = (uShadowMatrix * vec4(world.xyz + normal * uShadowNormalOffset, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)",
    R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vShadowPosition;
uniform vec4 uBaseColor;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform float uSmoothness;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }

float DirectLight() {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadowPosition;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    // Four filtered taps: a soft edge one texel wide.
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
    return mix(1.0 - uShadowStrength, 1.0, lit * 0.25);
}

void main() {
    vec3 albedo = ToLinear(uBaseColor.rgb) * ToLinear(vColor.rgb) *
                  ToLinear(texture(uTexture, vUV).rgb);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    float direct = DirectLight();
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);

    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    vec3 halfway = normalize(toLight + toEye);
    float power = exp2(10.0 * uSmoothness + 1.0);
    float specular = pow(max(dot(n, halfway), 0.0), power) * uSmoothness * diffuse;

    vec3 color = albedo * (ambient + uLightColor * diffuse * direct) +
                 uLightColor * specular * direct;
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)"};

// ---- shadow map: depth only, from the light -------------------------------

const ShaderSource kDepthShader = {
    R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)",
    R"(
void main() {}
)"};

}  // namespace engine::gl
