#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// Which shader draws a material.
enum class MaterialShader {
    Lit,
    // Lit, eaten away by noise: fragments whose noise is above
    // "_DissolveValue" (0 all gone .. 1 all there; 1 when unset) are cut
    // away and the edge of the cut glows orange.
    LitDissolve,
    // Colour as painted (texture x base colour x vertex colour): no light,
    // no shadow. Particles and world-space labels.
    Unlit,
};

// How a surface's colour meets what is already drawn. Blended surfaces
// (alpha: texture, base and vertex alpha) are drawn after every opaque one
// of the view, in the order they were collected, testing depth without
// writing it, and cast no shadow.
enum class BlendMode { Opaque, Alpha, Additive };

// How a surface looks under the scene's light. Named floats and texture
// offsets are the shader's tunable inputs: a float property "_Name" feeds the
// shader's float uniform "_Name" and an offset property "_Tex" its vec2
// uniform "_Tex_Offset". Every shader scrolls its texture by the "_MainTex"
// offset; effect shaders read their own names.
struct Material {
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kDissolveValue = "_DissolveValue";

    std::string name;
    MaterialShader shader = MaterialShader::Lit;
    glm::vec4 baseColor{1.0f};  // sRGB, as picked; multiplies texture and vertex colours
    TextureRef texture;         // empty: plain colour
    float smoothness = 0.2f;    // 0 matte .. 1 a tight highlight
    bool doubleSided = false;
    BlendMode blend = BlendMode::Opaque;
    std::map<std::string, float> floats;
    std::map<std::string, glm::vec2> textureOffsets;

    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    float GetFloat(const std::string& property, float fallback = 0.0f) const {
        auto it = floats.find(property);
        return it == floats.end() ? fallback : it->second;
    }
    void SetTextureOffset(const std::string& property, const glm::vec2& offset) {
        textureOffsets[property] = offset;
    }
    glm::vec2 GetTextureOffset(const std::string& property) const {
        auto it = textureOffsets.find(property);
        return it == textureOffsets.end() ? glm::vec2(0.0f) : it->second;
    }
};
using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
