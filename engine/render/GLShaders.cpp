#include "engine/render/GLShaders.h"

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/GL.h"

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

GLuint Compile(GLenum stage, const std::vector<std::string>& parts, const std::string& name) {
    std::vector<const char*> texts;
    for (const std::string& part : parts) texts.push_back(part.c_str());
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), nullptr);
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

// ---- deformation: blend shapes, then bones ---------------------------------
//
// Blend-shape offsets live in a float texture, two texels per vertex and
// shape (position, normal), found by the vertex's number; the shapes of one
// draw arrive as (index, weight) pairs packed four to a vector. Bones arrive
// as the rows of their affine matrices.

constexpr const char* kSkinningGLSL = R"(
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat3x4 uBones[BONE_PALETTE];
uniform int uBoneCount;  // 0: no bones, blend shapes only
uniform highp sampler2D uShapeDeltas;
uniform int uShapeCount;
uniform ivec4 uShapeIndex[MAX_SHAPES / 4];
uniform vec4 uShapeWeight[MAX_SHAPES / 4];
uniform int uShapeVertexCount;

void ApplyBlendShapes(inout vec3 position, inout vec3 normal) {
    // Asked inside the loop: a figure at rest has no shape weighed in, and
    // a software rasteriser skips a loop that no vertex enters.
    for (int k = 0; k < uShapeCount; ++k) {
        int width = textureSize(uShapeDeltas, 0).x;
        int shape = uShapeIndex[k / 4][k % 4];
        float weight = uShapeWeight[k / 4][k % 4];
        int texel = (shape * uShapeVertexCount + gl_VertexID) * 2;
        ivec2 at = ivec2(texel % width, texel / width);
        position += texelFetch(uShapeDeltas, at, 0).xyz * weight;
        normal += texelFetch(uShapeDeltas, at + ivec2(1, 0), 0).xyz * weight;
    }
}

void ApplySkin(inout vec3 position, inout vec3 normal) {
    if (uBoneCount <= 0) return;
    mat3x4 skin = mat3x4(0.0);
    for (int i = 0; i < 4; ++i) skin += uBones[min(int(aJoints[i]), uBoneCount - 1)] * aWeights[i];
    position = vec4(position, 1.0) * skin;
    normal = vec4(normal, 0.0) * skin;
}
)";

// ---- dissolve: lattice value noise over the mesh's own surface -------------

constexpr const char* kNoiseGLSL = R"(
float Hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}

float ValueNoise(vec3 p) {
    vec3 i = floor(p);
    vec3 f = fract(p);
    vec3 u = f * f * (3.0 - 2.0 * f);
    float a = mix(Hash(i), Hash(i + vec3(1.0, 0.0, 0.0)), u.x);
    float b = mix(Hash(i + vec3(0.0, 1.0, 0.0)), Hash(i + vec3(1.0, 1.0, 0.0)), u.x);
    float c = mix(Hash(i + vec3(0.0, 0.0, 1.0)), Hash(i + vec3(1.0, 0.0, 1.0)), u.x);
    float d = mix(Hash(i + vec3(0.0, 1.0, 1.0)), Hash(i + vec3(1.0, 1.0, 1.0)), u.x);
    return mix(mix(a, b, u.y), mix(c, d, u.y), u.z);
}

// Strictly inside 0..1 and spread out, so a value of 0 cuts everything, 1
// nothing, and the cut sweeps the surface evenly in between.
float DissolveNoise(vec3 p) {
    float n = 0.65 * ValueNoise(p * 7.0) + 0.35 * ValueNoise(p * 17.0 + 3.1);
    return clamp(smoothstep(0.2, 0.8, n), 0.001, 0.999);
}
)";

// ---- shadow lookup: the lit shader and the shadow lay-over ---------------

// Four filtered taps: a soft edge one texel wide (or one tap: see
// kHardShadows).
constexpr const char* kShadowGLSL = R"(
float Lit(sampler2DShadow map, vec3 p) {
#ifdef HARD_SHADOWS
    return texture(map, p);
#else
    vec2 texel = 1.0 / vec2(textureSize(map, 0));
    float lit = texture(map, vec3(p.xy + vec2(-0.5, -0.5) * texel, p.z));
    lit += texture(map, vec3(p.xy + vec2(0.5, -0.5) * texel, p.z));
    lit += texture(map, vec3(p.xy + vec2(-0.5, 0.5) * texel, p.z));
    lit += texture(map, vec3(p.xy + vec2(0.5, 0.5) * texel, p.z));
    return lit * 0.25;
#endif
}
)";

std::string Defines(unsigned features) {
    std::string text = "#define BONE_PALETTE " + std::to_string(kBonePaletteSize) +
                       "\n#define MAX_SHAPES " + std::to_string(kMaxActiveBlendShapes) + "\n";
    if (features & kSkinned) text += "#define SKINNED\n";
    if (features & kDissolve) text += "#define DISSOLVE\n";
    if (features & kUnlit) text += "#define UNLIT\n";
    if (features & kHardShadows) text += "#define HARD_SHADOWS\n";
    if (features & kKeptDepth) text += "#define KEPT_DEPTH\n";
    if (features & kTextured) text += "#define TEXTURED\n";
    return text;
}

}  // namespace

unsigned BuildProgram(const ShaderSource& source, bool gles, const std::string& name,
                      unsigned features) {
    const std::string header = std::string(gles ? kESHeader : kDesktopHeader) + Defines(features);
    const std::string skinning = (features & kSkinned) ? kSkinningGLSL : "";
    const std::string noise = (features & kDissolve) ? kNoiseGLSL : "";
    GLuint vertex = Compile(GL_VERTEX_SHADER, {header, skinning, source.vertex}, name);
    GLuint fragment =
        Compile(GL_FRAGMENT_SHADER, {header, kShadowGLSL, noise, source.fragment}, name);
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
    // The driver keeps its compiler's tables (the built-in functions, the
    // type tables) from one compile to the next: about 7 MB on Mesa, for a
    // game that builds a handful of programs in its first second and one
    // now and then later. Building them again costs a compile about a
    // millisecond.
    glReleaseShaderCompiler();
#if defined(__GLIBC__)
    // Those tables are thousands of small blocks amid the heap; glibc keeps
    // such freed pages mapped, where a phone's allocator hands them back. A
    // trim takes one to three milliseconds, in a frame that builds a program
    // anyway.
    malloc_trim(0);
#endif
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
// Colours need no more than half floats, which a phone's GPU shades at up to
// twice the rate; the atlas's uvs keep full precision to address its texels.
precision mediump float;
in highp vec2 vUV;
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
uniform vec2 _MainTex_Offset;
uniform vec4 uBaseColor;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vShadowPosition;
#ifdef DISSOLVE
out vec3 vNoisePosition;
#endif
void main() {
    vec3 position = aPosition;
    vec3 meshNormal = aNormal;
#ifdef SKINNED
    ApplyBlendShapes(position, meshNormal);
#endif
#ifdef DISSOLVE
    // Taken before the bones move the vertex, so the cut sticks to the body.
    vNoisePosition = position;
#endif
#ifdef SKINNED
    ApplySkin(position, meshNormal);
#endif
    vec4 world = uModel * vec4(position, 1.0);
    vec3 normal = normalize(uNormalMatrix * meshNormal);
    vWorldPosition = world.xyz;
    vNormal = normal;
    vUV = aUV + _MainTex_Offset;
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
// The material's colour made linear on the CPU: a software rasteriser runs
// every pow of a shader on the CPU, per vertex or per pixel. The vertex
// colours are painted in sRGB and blend across a face as painted.
uniform vec3 uBaseLinear;
uniform sampler2D uTexture;
#ifdef KEPT_DEPTH
uniform highp sampler2D uKeptDepth;
#endif
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform float uSmoothness;
uniform float uSpecularPower;  // from the smoothness
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
#ifdef KEPT_DEPTH
// Over a kept picture of the still set, the moving draws look up the still
// casters' map too: lit only where neither casts. The moving casters' map
// covers only their box: its coordinates come from the still one's.
uniform sampler2DShadow uStillShadowMap;
uniform vec4 uMovingCrop;
#endif
#ifdef DISSOLVE
in vec3 vNoisePosition;
uniform float _DissolveValue;
#endif
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }

float DirectLight() {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadowPosition;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
#ifdef KEPT_DEPTH
    float lit = Lit(uShadowMap, vec3(p.xy * uMovingCrop.xy + uMovingCrop.zw, p.z)) *
                Lit(uStillShadowMap, p);
#else
    float lit = Lit(uShadowMap, p);
#endif
    return mix(1.0 - uShadowStrength, 1.0, lit);
}

void main() {
#ifdef KEPT_DEPTH
    if (gl_FragCoord.z >= texelFetch(uKeptDepth, ivec2(gl_FragCoord.xy), 0).r) discard;
#endif
#ifdef DISSOLVE
    // Whole (a value of 1 and up): no cut and no rim, so the noise, which
    // costs a software rasteriser more than the light, is skipped.
    float noise = 0.0;
    if (_DissolveValue < 1.0) {
        noise = DissolveNoise(vNoisePosition);
        if (noise > _DissolveValue) discard;
    }
#endif
    // An untextured surface (most props and the characters) skips the
    // lookup and its conversion to linear.
    vec4 texel = vec4(1.0);
    vec3 albedo = uBaseLinear * ToLinear(vColor.rgb);
#ifdef TEXTURED
    texel = texture(uTexture, vUV);
    albedo *= ToLinear(texel.rgb);
#endif
#ifdef UNLIT
    fragColor = vec4(pow(clamp(albedo, 0.0, 1.0), vec3(1.0 / 2.2)),
                     uBaseColor.a * vColor.a * texel.a);
    return;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    float direct = DirectLight();
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);

    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    vec3 halfway = normalize(toLight + toEye);
    float specular = pow(max(dot(n, halfway), 0.0), uSpecularPower) * uSmoothness * diffuse;

    vec3 color = albedo * (ambient + uLightColor * diffuse * direct) +
                 uLightColor * specular * direct;
#ifdef DISSOLVE
    // A hot rim along the cut, fading in as the value leaves 1 so that a full
    // surface shows no sparks.
    float rim = (1.0 - smoothstep(0.0, 0.07, _DissolveValue - noise)) *
                clamp((1.0 - _DissolveValue) * 14.0, 0.0, 1.0);
    color = mix(color, vec3(1.0, 0.38, 0.04) * 1.5, rim);
#endif
    fragColor = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), 1.0);
}
)"};

// ---- shadow map: depth only, from the light -------------------------------

const ShaderSource kDepthShader = {
    R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
#ifdef DISSOLVE
out vec3 vNoisePosition;
#endif
void main() {
    vec3 position = aPosition;
#ifdef SKINNED
    vec3 normal = aNormal;
    ApplyBlendShapes(position, normal);
#endif
#ifdef DISSOLVE
    vNoisePosition = position;
#endif
#ifdef SKINNED
    ApplySkin(position, normal);
#endif
    gl_Position = uLightViewProjection * uModel * vec4(position, 1.0);
}
)",
    R"(
#ifdef DISSOLVE
in vec3 vNoisePosition;
uniform float _DissolveValue;
#endif
void main() {
#ifdef DISSOLVE
    if (_DissolveValue < 1.0 && DissolveNoise(vNoisePosition) > _DissolveValue) discard;
#endif
}
)"};

// ---- one triangle over the whole viewport ---------------------------------
//
// At the far plane, so that a depth test lets it through only where nothing
// nearer was drawn; a draw with the depth test off covers every pixel.

const char* const kViewportTriangle = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

// ---- moving casters' shadows over a kept picture --------------------------
//
// The kept picture holds the still set twice: as lit (A, in the frame) and as
// if all of it were in shadow (B). The light a surface gets is linear in how
// lit its shadow lookup is, so where the moving casters' map says a pixel is
// lit by a share t, the pixel is B + (A - B) * t. The pixel's place comes
// from the kept depth; its value does not depend on the target's, so
// overlapping rectangles may draw it twice.

const ShaderSource kShadeShadowsShader = {kViewportTriangle,
                                          R"(
uniform highp sampler2D uKeptDepth;
// The picture in shadow covers only the part where shadows may fall; its
// first pixel is the target's uShadedOrigin.
uniform sampler2D uShadedColor;
uniform ivec2 uShadedOrigin;
uniform sampler2D uKeptColor;
uniform sampler2DShadow uShadowMap;
uniform mat4 uScreenToShadow;  // viewport NDC to shadow map coordinates
uniform vec4 uViewport;        // x, y, width, height in pixels
out vec4 fragColor;

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(uKeptDepth, pixel, 0).r;
    if (depth >= 1.0) discard;  // the background: nothing receives there
    vec3 ndc = vec3((gl_FragCoord.xy - uViewport.xy) / uViewport.zw, depth) * 2.0 - 1.0;
    vec4 q = uScreenToShadow * vec4(ndc, 1.0);
    vec3 p = q.xyz / q.w;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) discard;
    float lit = Lit(uShadowMap, p);
    if (lit >= 1.0) discard;
    vec3 shaded = texelFetch(uShadedColor, pixel - uShadedOrigin, 0).rgb;
    fragColor = vec4(mix(shaded, texelFetch(uKeptColor, pixel, 0).rgb, lit), 1.0);
}
)"};

}  // namespace engine::gl
