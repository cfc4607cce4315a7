/*
 * Paints signed distance shapes into a buffer of float pixels and turns the result into 8-bit RGBA
 * or a PNG. Shapes and paints are functions of a point in design units; Fill evaluates them at
 * pixel centres and uses the canvas scale to turn distances into pixels. The buffer holds colour
 * already multiplied by alpha, which Fill and Blit rely on when layering, and ToRgba8 divides it
 * out again. Each call paints over the earlier ones, so call order is layer order.
 */
#include "tools/sprites/Raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace sprites {

namespace {

// Needs at least one stop, in ascending order; outside their range the end colours hold. Two stops
// at one position make a hard edge: with stops at 0, 0.5, 0.5 and 1, t = 0.5 gives the second
// colour and anything just above it starts from the third.
vec4 SampleStops(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().at) return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            float f = span > 0.f ? (t - stops[i - 1].at) / span : 1.f;
            return glm::mix(stops[i - 1].color, stops[i].color, f);
        }
    }
    return stops.back().color;
}

constexpr int kTile = 8;

}  // namespace

vec4 Hex(uint32_t rgb, float alpha) {
    return vec4(static_cast<float>((rgb >> 16) & 0xFF) / 255.f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
                static_cast<float>(rgb & 0xFF) / 255.f, alpha);
}

vec4 WithAlpha(vec4 c, float alpha) {
    return vec4(c.r, c.g, c.b, alpha);
}

// Below 1 the colour is scaled towards black, above 1 it is mixed towards white: 0.9 keeps 90
// percent, 1.25 goes a quarter of the way to white, and 2 or more is white. Alpha is kept.
vec4 Shade(vec4 c, float factor) {
    glm::vec3 rgb(c);
    rgb = factor < 1.f ? rgb * factor : glm::mix(rgb, glm::vec3(1.f), factor - 1.f);
    return vec4(glm::clamp(rgb, 0.f, 1.f), c.a);
}

Paint Solid(vec4 color) {
    return [=](vec2) { return color; };
}

Paint Linear(vec2 from, vec2 to, std::vector<Stop> stops) {
    vec2 axis = to - from;
    // The floor avoids dividing by zero when both ends coincide; every point then gets t = 0.
    // Otherwise t is the projection onto the axis: for Vertical(17, 79), y 48 gives 31 / 62 = 0.5.
    float len2 = std::max(glm::dot(axis, axis), 1e-6f);
    return [=, stops = std::move(stops)](vec2 p) {
        return SampleStops(stops, glm::dot(p - from, axis) / len2);
    };
}

Paint Vertical(float top, float bottom, vec4 topColor, vec4 bottomColor) {
    return Linear(vec2(0.f, top), vec2(0.f, bottom), {{0.f, topColor}, {1.f, bottomColor}});
}

Paint Radial(vec2 center, float radius, std::vector<Stop> stops) {
    return [=, stops = std::move(stops)](vec2 p) {
        return SampleStops(stops, glm::length(p - center) / radius);
    };
}

Canvas::Canvas(int width, int height, float scale)
    : width_(width),
      height_(height),
      scale_(scale),
      pixels_(static_cast<size_t>(width * height), vec4(0.f)) {}

void Canvas::Fill(const Sdf& shape, const Paint& paint, float blur, float opacity) {
    float blurPx = blur * scale_;
    // A tile whose centre lies farther out than its half diagonal plus the edge falloff cannot be
    // touched: the distance bound of every shape never overstates the true distance.
    float reach = static_cast<float>(kTile) * 0.7072f + blurPx + 1.5f;
    for (int ty = 0; ty < height_; ty += kTile) {
        for (int tx = 0; tx < width_; tx += kTile) {
            vec2 tileCenter =
                vec2(static_cast<float>(tx) + kTile * 0.5f, static_cast<float>(ty) + kTile * 0.5f);
            // Without blur the reach is about 7.2 px. A shape that overstated its distance would
            // lose whole 8 px squares here.
            if (shape(tileCenter / scale_) * scale_ > reach) continue;
            int yEnd = std::min(ty + kTile, height_);
            int xEnd = std::min(tx + kTile, width_);
            for (int y = ty; y < yEnd; ++y) {
                for (int x = tx; x < xEnd; ++x) {
                    vec2 p =
                        vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) / scale_;
                    float d = shape(p) * scale_;
                    // A sharp edge ramps over one pixel, with half coverage at distance 0. A
                    // blurred one runs from full at blurPx inside to nothing at blurPx outside.
                    float coverage = blurPx > 0.f ? glm::smoothstep(blurPx, -blurPx, d)
                                                  : std::clamp(0.5f - d, 0.f, 1.f);
                    if (coverage <= 0.f) continue;
                    vec4 c = paint(p);
                    float a = c.a * coverage * opacity;
                    vec4& dst = pixels_[static_cast<size_t>(y * width_ + x)];
                    dst = vec4(glm::vec3(c) * a, a) + dst * (1.f - a);
                }
            }
        }
    }
}

void Canvas::Fill(const Sdf& shape, vec4 color, float blur) {
    Fill(shape, Solid(color), blur);
}

// Offsets are in pixels and may be negative; what falls outside is dropped. The two scales are not
// compared, so nothing is resized.
void Canvas::Blit(const Canvas& source, int offsetX, int offsetY) {
    for (int y = 0; y < source.height_; ++y) {
        int dy = y + offsetY;
        if (dy < 0 || dy >= height_) continue;
        for (int x = 0; x < source.width_; ++x) {
            int dx = x + offsetX;
            if (dx < 0 || dx >= width_) continue;
            const vec4& src = source.pixels_[static_cast<size_t>(y * source.width_ + x)];
            vec4& dst = pixels_[static_cast<size_t>(dy * width_ + dx)];
            dst = src + dst * (1.f - src.a);
        }
    }
}

// Measures pixel centres inside the shape, in design units, so the box can fall up to half a pixel
// short of the true edge. Parts off the canvas do not count, and a shape that hits no centre
// returns the default Rect.
Rect Canvas::Bounds(const Sdf& shape) const {
    Rect r;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            vec2 p = vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) / scale_;
            if (shape(p) > 0.f) continue;
            r.min = glm::min(r.min, p);
            r.max = glm::max(r.max, p);
        }
    }
    return r;
}

std::vector<uint8_t> Canvas::ToRgba8() const {
    size_t count = pixels_.size();
    std::vector<uint8_t> out(count * 4);
    std::vector<bool> known(count);
    auto toByte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    for (size_t i = 0; i < count; ++i) {
        const vec4& c = pixels_[i];
        uint8_t alpha = toByte(c.a);
        out[i * 4 + 3] = alpha;
        // Pixels whose alpha rounds to 0 count as undrawn, which also keeps the division below
        // away from zero.
        known[i] = alpha > 0;
        if (!known[i]) continue;
        for (int k = 0; k < 3; ++k) out[i * 4 + static_cast<size_t>(k)] = toByte(c[k] / c.a);
    }
    // Grow the colour of the drawn pixels a few rings outwards into the transparent ones.
    for (int pass = 0; pass < 4; ++pass) {
        // New pixels are marked in a copy, so each pass grows exactly one ring instead of smearing
        // along the scan. Alpha stays 0; the colour is there so that filtering at an edge does not
        // mix in black.
        std::vector<bool> next = known;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                size_t i = static_cast<size_t>(y * width_ + x);
                if (known[i]) continue;
                int sum[3] = {0, 0, 0};
                int n = 0;
                for (int oy = -1; oy <= 1; ++oy) {
                    for (int ox = -1; ox <= 1; ++ox) {
                        int nx = x + ox;
                        int ny = y + oy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        size_t j = static_cast<size_t>(ny * width_ + nx);
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += out[j * 4 + static_cast<size_t>(k)];
                        ++n;
                    }
                }
                if (n == 0) continue;
                for (int k = 0; k < 3; ++k)
                    out[i * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(sum[k] / n);
                next[i] = true;
            }
        }
        known.swap(next);
    }
    return out;
}

// Converts afresh on each call, and returns false if the file could not be written.
bool Canvas::SavePng(const std::string& path) const {
    std::vector<uint8_t> rgba = ToRgba8();
    return stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4) != 0;
}

}  // namespace sprites
