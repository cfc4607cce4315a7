#pragma once

// A small RGBA raster: colours, paints (solid and gradients) and a canvas that fills
// signed-distance shapes with analytic anti-aliasing.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sprites/Shapes.h"

namespace sprites {

using glm::vec4;

// 0xRRGGBB in sRGB, as colours are picked in any paint program.
vec4 Hex(uint32_t rgb, float alpha = 1.f);
vec4 WithAlpha(vec4 c, float alpha);
// factor < 1 darkens towards black, factor > 1 lightens towards white.
vec4 Shade(vec4 c, float factor);

using Paint = std::function<vec4(vec2)>;

struct Stop {
    float at;
    vec4 color;
};

Paint Solid(vec4 color);
Paint Linear(vec2 from, vec2 to, std::vector<Stop> stops);
Paint Vertical(float top, float bottom, vec4 topColor, vec4 bottomColor);
Paint Radial(vec2 center, float radius, std::vector<Stop> stops);

struct Rect {
    vec2 min{1e30f};
    vec2 max{-1e30f};
    bool Empty() const { return min.x > max.x; }
    vec2 Center() const { return (min + max) * 0.5f; }
    vec2 Size() const { return max - min; }
};

class Canvas {
public:
    // `scale` is pixels per design unit: a 100-unit icon design rendered at scale 1.6 is 160 px.
    Canvas(int width, int height, float scale = 1.f);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Scale() const { return scale_; }
    // The canvas extent in design units.
    vec2 Size() const { return vec2(width_, height_) / scale_; }

    // Composites `paint` through the shape's coverage. `blur` (design units) softens the edge
    // into a falloff of that half-width, which is how drop shadows and glows are drawn.
    void Fill(const Sdf& shape, const Paint& paint, float blur = 0.f, float opacity = 1.f);
    void Fill(const Sdf& shape, vec4 color, float blur = 0.f);

    // Draws another canvas with its top-left corner at pixel `offset` (no resampling).
    void Blit(const Canvas& source, int offsetX, int offsetY);

    // Box of the shape's inside, in design units (sampled at pixel centres).
    Rect Bounds(const Sdf& shape) const;

    // Straight-alpha RGBA8. Fully transparent pixels take the colour of their nearest opaque
    // neighbours so that bilinear filtering at the edges does not pull in black.
    std::vector<uint8_t> ToRgba8() const;
    bool SavePng(const std::string& path) const;

private:
    int width_;
    int height_;
    float scale_;
    std::vector<vec4> pixels_;  // premultiplied
};

}  // namespace sprites
