#pragma once

// Text as shapes: glyph outlines from a TrueType font turned into contours, so that titles get the
// same outlines, gradients and shadows as every other shape.

#include <memory>
#include <string>
#include <vector>

#include "tools/sprites/Shapes.h"

namespace sprites {

struct TextShape {
    std::vector<Contour> contours;
    vec2 min{0.f};  // ink box
    vec2 max{0.f};
};

class Font {
public:
    // Empty font (Loaded() false) when the file cannot be read or parsed.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool Loaded() const { return loaded_; }

    // ASCII text on one line with its baseline at y = 0 and its pen starting at x = 0;
    // `height` is the em height in design units and `tracking` extra space between letters.
    TextShape Layout(const std::string& text, float height, float tracking = 0.f) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool loaded_ = false;
};

// The text moved so that its ink box is centred on `center`, as a baked distance field that is
// exact out to `reach` units from the ink (outlines and shadows read that far) and grows
// conservatively beyond.
Sdf CenteredText(const TextShape& text, vec2 center, float bakeStep, float reach = 12.f);

}  // namespace sprites
