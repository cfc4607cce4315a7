#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Scene3D.h"

namespace engine {

// One line of text in the 3D scene (floating "+100" counts, weights on
// kegs): TrueType glyphs on an unlit, alpha-blended quad. The line lies in
// the object's XY plane, read by a camera looking along the object's +Z, or
// with faceCamera it turns to the camera being drawn. The object's origin
// sits where the alignment says, and its scale scales the text.
class TextMesh3D : public Renderable {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    TextMesh3D();

    std::string text;
    float fontSize = 1.0f;  // world units: the font's em size, as Text's reference units
    bool bold = true;
    glm::vec4 color{1.0f};  // sRGB, straight alpha
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    float outlineWidth = 0.0f;                       // world units; 0 draws none
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};  // its alpha follows color's
    bool faceCamera = false;
    int resolution = 64;  // texture pixels per em: sharpness, not size

    // Width and height of the laid-out line in the object's units (0 for an
    // empty text).
    glm::vec2 size() const;

    void CollectDraws(std::vector<DrawItem>& out) const override;

private:
    // Renders the glyphs again when the text or its look has changed.
    void Refresh() const;

    // What the textures were rendered from.
    mutable bool rendered_ = false;
    mutable std::string renderedText_;
    mutable bool renderedBold_ = false;
    mutable int renderedPixels_ = 0;
    mutable int renderedOutline_ = 0;
    mutable std::uint64_t renderedGeneration_ = 0;
    mutable TextureRef fill_;
    mutable TextureRef outline_;
    mutable MeshRef fillMesh_;
    mutable MeshRef outlineMesh_;
    mutable Material fillMaterial_;
    mutable Material outlineMaterial_;
    mutable glm::vec2 size_{0.0f};
};

}  // namespace engine
