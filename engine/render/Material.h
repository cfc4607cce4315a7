#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// How a surface looks under the scene's light. Named floats and texture
// offsets are the shader's tunable inputs; the lit shader reads the
// "_MainTex" offset to scroll its texture, and effect shaders read their own
// names.
struct Material {
    static constexpr const char* kMainTex = "_MainTex";

    std::string name;
    glm::vec4 baseColor{1.0f};  // sRGB, as picked; multiplies texture and vertex colours
    TextureRef texture;         // empty: plain colour
    float smoothness = 0.2f;    // 0 matte .. 1 a tight highlight
    bool doubleSided = false;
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
