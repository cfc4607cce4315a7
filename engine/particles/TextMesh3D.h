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
    // The laid-out line's box in the object's units: left, bottom, width,
    // height.
    glm::vec4 rect() const;

    // Per-character mesh data, for effects that move the glyphs (bending a
    // line along an arc). Each visible character owns one quad of four
    // vertices (bottom-left, top-left, top-right, bottom-right) starting at
    // its vertexIndex in every mesh of meshes(); the quads of neighbouring
    // characters meet halfway between them, so moving each quad as a whole
    // keeps every pixel of the line.
    struct CharacterInfo {
        bool isVisible = false;
        int vertexIndex = 0;
        float baseline = 0.0f;  // object units
    };
    const std::vector<CharacterInfo>& characterInfo() const;
    // The meshes drawn: the fill, then the outline when there is one. Call
    // MarkChanged on a mesh after moving its vertices.
    std::vector<Mesh*> meshes() const;
    // Lays the line out flat now, undoing any moved vertices.
    void ForceMeshUpdate() const;
    // Counts the flat layouts (a changed text or look is laid out again
    // when next drawn or read), so a caller that moved the vertices can tell
    // that they were laid out again since.
    std::uint64_t layoutVersion() const { return layoutVersion_; }

    void CollectDraws(std::vector<DrawItem>& out) const override;

private:
    // What a layout was made from, besides the text (kept apart, so that a
    // steady frame compares it without copying it).
    struct LayoutKey {
        bool bold = false;
        int pixels = 0;
        int outlinePixels = 0;
        float unitsPerPixel = 0.0f;
        HAlign alignment = HAlign::Center;
        VAlign verticalAlignment = VAlign::Middle;
        std::uint64_t generation = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey CurrentKey() const;
    // Renders the glyphs and lays the line out again when the text or its
    // look has changed (or when forced); otherwise leaves the vertices as
    // they are.
    void Refresh(bool force = false) const;
    void LayOut() const;

    mutable bool rendered_ = false;
    mutable std::string renderedText_;
    mutable LayoutKey renderedKey_;
    mutable std::uint64_t layoutVersion_ = 0;
    mutable std::vector<CharacterInfo> characters_;
    mutable glm::vec2 lo_{0.0f};
    mutable TextureRef fill_;
    mutable TextureRef outline_;
    mutable MeshRef fillMesh_;
    mutable MeshRef outlineMesh_;
    mutable Material fillMaterial_;
    mutable Material outlineMaterial_;
    mutable glm::vec2 size_{0.0f};
};

}  // namespace engine
