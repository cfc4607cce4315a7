#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

class RectTransform;

// A region of a texture with an optional 9-slice border (pixels: left,
// bottom, right, top).
struct Sprite {
    std::string name;
    TextureRef texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in uv
    glm::vec2 size{0.0f};                      // pixels
    glm::vec4 border{0.0f};
    // Every pixel of its region is fully opaque: drawn over the whole screen
    // at full colour, it hides everything under it.
    bool opaque = false;
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Where a graphic that draws itself (neither Image nor Text) puts its quads:
// corners in framebuffer pixels (bottom-left, top-left, top-right,
// bottom-right), uvs with (0, 0) at the image's top left, one colour. An
// empty texture draws solid colour.
class UIQuadSink {
public:
    virtual void Quad(const TextureRef& texture, const glm::vec2 corners[4], const glm::vec2 uvs[4],
                      const glm::vec4& color) = 0;

protected:
    ~UIQuadSink() = default;
};

// Anything the interface draws. raycastTarget makes it catch the pointer.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    // The area that catches the pointer grows round the rectangle's centre
    // to at least this size (reference units), so a small icon still takes
    // a thumb; what is drawn keeps its size.
    glm::vec2 minimumHitSize{0.0f};

    RectTransform* rectTransform() const;
    // The rectangle that catches the pointer, in the rectangle's own space.
    void HitRect(glm::vec2& lo, glm::vec2& hi) const;

    // Graphics other than Image and Text draw themselves here, in their place
    // in the canvas. `tint` is `color` with button tints and canvas group
    // alpha applied.
    virtual void PopulateUI(UIQuadSink&, const glm::vec4& /*tint*/) const {}
};

class Image : public Graphic {
public:
    // Filled with a 9-slice sprite slices the filled part (a bar keeps its
    // rounded ends); radial fills are never sliced.
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    SpriteRef sprite;  // none: a solid rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin =
        0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, clockwise
    bool preserveAspect = false;
    // A 9-slice border scaled by this factor (a 2 halves the corners).
    float pixelsPerUnitMultiplier = 1.0f;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // kept within 0..1

private:
    float fillAmount_ = 1.0f;
};

// A text label rendered with TrueType fonts. Sizes are in reference units.
class Text : public Graphic {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    std::string text;
    int fontSize = 48;
    bool bold = true;
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    bool wrap = false;        // wrap at the rectangle's width
    bool shrinkToFit = true;  // scale down a line that is wider than the rectangle
    float outlineWidth = 0;   // reference units; 0 draws none
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.6f};

    Text() { raycastTarget = false; }
};

}  // namespace engine
