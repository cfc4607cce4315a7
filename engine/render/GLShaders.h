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
extern const ShaderSource kShadeShadowsShader;

// Switches compiled into the 3D shaders (lit and depth), combined as bits.
enum ShaderFeature : unsigned {
    kSkinned = 1u,   // bones and blend shapes deform the mesh in the vertex stage
    kDissolve = 2u,  // noise cut-away with a glowing edge ("_DissolveValue")
    kUnlit = 4u,     // colour as painted, no light; its alpha goes out for blending
    // One filtered shadow tap instead of four (lit and shadow lay-over): a
    // harder edge for a quarter of the lookups, which a software rasteriser
    // pays for on every shaded pixel. A uniform switch would not do: such a
    // rasteriser runs both sides of a branch.
    kHardShadows = 8u,
    // Drawn over a kept picture whose depth is not in the target: a pixel
    // behind the picture's surfaces is cut by a lookup of the kept depth
    // (copying that depth in costs a software rasteriser more than the
    // moving draws' few pixels do), and the still casters' shadow map is
    // looked up beside the moving casters' one.
    kKeptDepth = 16u,
    kTextured = 32u,  // the material's texture is looked up and multiplied in
};
constexpr unsigned kShaderVariants = 64;

// The bone palette size of the skinned shaders: the bones and the root slot.
constexpr int kBonePaletteSize = 65;
// Blend shapes applied in one draw (the ones with a weight that is not 0).
constexpr int kMaxActiveBlendShapes = 16;

// Compiles and links a program for the context's dialect; 0 with an error
// line naming `name` when the driver rejects it.
unsigned BuildProgram(const ShaderSource& source, bool gles, const std::string& name,
                      unsigned features = 0);

}  // namespace engine::gl
