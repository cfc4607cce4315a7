/*
 * Turns a string into glyph outlines and those into a distance field that can be filled like any
 * other shape. The constructor loads the whole font file, Layout walks the characters with a
 * moving pen and collects flattened contours with their ink box, and CenteredText shifts a
 * finished layout and bakes it.
 */
#include "tools/sprites/Text.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace sprites {

struct Font::Impl {
    // `info` keeps pointers into this buffer, so the bytes must stay put and unchanged once
    // stbtt_InitFont has run.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    impl_->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (impl_->data.empty()) return;
    int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    loaded_ = offset >= 0 && stbtt_InitFont(&impl_->info, impl_->data.data(), offset) != 0;
}

Font::~Font() = default;

TextShape Font::Layout(const std::string& text, float height, float tracking) const {
    TextShape out;
    if (!loaded_) return out;
    const stbtt_fontinfo* info = &impl_->info;
    float scale = stbtt_ScaleForMappingEmToPixels(info, height);
    float pen = 0.f;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        int codepoint = static_cast<unsigned char>(text[i]);
        stbtt_vertex* vertices = nullptr;
        int count = stbtt_GetCodepointShape(info, codepoint, &vertices);
        // Font units point up; the canvas points down.
        auto at = [&](float x, float y) { return vec2(pen + x * scale, -y * scale); };
        // End of the previous segment, which is where a curve starts, since stb stores just the
        // end and control points.
        vec2 last(0.f);
        for (int v = 0; v < count; ++v) {
            const stbtt_vertex& vx = vertices[v];
            vec2 p = at(vx.x, vx.y);
            if (vx.type == STBTT_vmove) {
                out.contours.push_back({p});
            } else if (vx.type == STBTT_vline) {
                out.contours.back().push_back(p);
            } else if (vx.type == STBTT_vcurve) {
                AppendQuad(out.contours.back(), last, at(vx.cx, vx.cy), p, 8);
            } else if (vx.type == STBTT_vcubic) {
                AppendCubic(out.contours.back(), last, at(vx.cx, vx.cy), at(vx.cx1, vx.cy1), p, 10);
            }
            last = p;
            // The first point replaces the zero defaults, so the box isn't stretched to the
            // origin. Text without outlines, such as a space, leaves it at zero.
            out.min = any ? glm::min(out.min, p) : p;
            out.max = any ? glm::max(out.max, p) : p;
            any = true;
        }
        stbtt_FreeShape(info, vertices);
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(info, codepoint, &advance, &bearing);
        pen += static_cast<float>(advance) * scale + tracking;
        if (i + 1 < text.size())
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(
                       info, codepoint, static_cast<unsigned char>(text[i + 1]))) *
                   scale;
    }
    return out;
}

Sdf CenteredText(const TextShape& text, vec2 center, float bakeStep, float reach) {
    vec2 shift = center - (text.min + text.max) * 0.5f;
    std::vector<Contour> moved = text.contours;
    for (Contour& c : moved)
        for (vec2& p : c) p += shift;
    vec2 size = text.max - text.min;
    // With a reach of 12 and a step of 0.5 the margin is 13 on each side, two cells more than
    // asked for.
    vec2 margin(reach + 2.f * bakeStep);
    return Bake(Polygons(std::move(moved)), text.min + shift - margin, size + 2.f * margin,
                bakeStep);
}

}  // namespace sprites
