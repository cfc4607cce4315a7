/*
 * Draws a line of text as textured quads, one per visible character, with an optional second mesh
 * behind it for the outline. Every reader and CollectDraws go through Refresh, which compares the
 * text and a LayoutKey with those of the last layout and does only the work needed: nothing, a new
 * layout, or new glyph images and a layout. LayOut then places the quads by the alignment. The
 * results live in mutable members, so const calls may rebuild them.
 */
#include "engine/particles/TextMesh3D.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIDraw.h"

namespace engine {
namespace {

MeshRef EmptyMesh(const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    return mesh;
}

// Spans [start, end) in pixels of the line's image, one per visible
// character, meeting halfway between neighbours and reaching the image's
// edges at both ends.
std::vector<glm::vec2> Spans(const Fonts::LineLayout& layout, float imageWidth) {
    std::vector<const Fonts::LineLayout::Character*> visible;
    for (const auto& c : layout.characters)
        if (c.visible) visible.push_back(&c);
    std::vector<glm::vec2> spans(visible.size());
    for (std::size_t k = 0; k < visible.size(); ++k) {
        // Neighbours share this edge: a right side at 10 and a next left side at 14 both give 12,
        // so no column is lost or drawn twice.
        spans[k].x = k == 0 ? 0.0f : 0.5f * (visible[k - 1]->right + visible[k]->left);
        spans[k].y = k + 1 == visible.size() ? imageWidth
                                             : 0.5f * (visible[k]->right + visible[k + 1]->left);
    }
    return spans;
}

// One quad per span: x in object units from `left` plus `unitsPerPixel` a
// pixel, from `bottom` to `top`, uvs over an image `imageWidth` wide.
void FillQuads(Mesh& mesh, const std::vector<glm::vec2>& spans, float left, float bottom, float top,
               float unitsPerPixel, float imageWidth) {
    mesh.positions.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    for (const glm::vec2& span : spans) {
        const float x0 = left + span.x * unitsPerPixel;
        const float x1 = left + span.y * unitsPerPixel;
        // The width must not be zero once there are spans; callers that only want to empty a mesh
        // pass no spans and a width of 1.
        const float u0 = span.x / imageWidth;
        const float u1 = span.y / imageWidth;
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        // Bottom-left, top-left, top-right, bottom-right; uv (0, 0) is the
        // image's top left.
        mesh.positions.insert(
            mesh.positions.end(),
            {{x0, bottom, 0.0f}, {x0, top, 0.0f}, {x1, top, 0.0f}, {x1, bottom, 0.0f}});
        mesh.uvs.insert(mesh.uvs.end(), {{u0, 1.0f}, {u0, 0.0f}, {u1, 0.0f}, {u1, 1.0f}});
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.MarkChanged();
}

}  // namespace

TextMesh3D::TextMesh3D() {
    castShadows = false;
    for (Material* m : {&fillMaterial_, &outlineMaterial_}) {
        m->shader = MaterialShader::Unlit;
        m->blend = BlendMode::Alpha;
        m->doubleSided = true;
    }
    fillMaterial_.name = "text";
    outlineMaterial_.name = "text outline";
    // The meshes are made once and refilled in place, so the pointers that meshes() hands out stay
    // the same across layouts.
    fillMesh_ = EmptyMesh("text");
    outlineMesh_ = EmptyMesh("text outline");
}

TextMesh3D::LayoutKey TextMesh3D::CurrentKey() const {
    LayoutKey key;
    key.bold = bold;
    key.pixels = std::max(4, resolution);
    // The em is spread over the texture's pixels: a fontSize of 1 at 64 pixels gives 1/64 unit per
    // pixel. A higher resolution therefore sharpens the text without enlarging it.
    key.unitsPerPixel = std::max(fontSize, 0.0f) / static_cast<float>(key.pixels);
    // The outline is rounded to whole pixels: a width of 0.05 at 1/64 unit per pixel is 3.2, so 3.
    // A font size of zero or less skips the division.
    key.outlinePixels =
        key.unitsPerPixel > 0.0f
            ? std::max(0, static_cast<int>(std::lround(outlineWidth / key.unitsPerPixel)))
            : 0;
    key.alignment = alignment;
    key.verticalAlignment = verticalAlignment;
    // A new renderer (a reopened window) cannot use the old one's textures.
    key.generation = Renderer::generation();
    return key;
}

void TextMesh3D::ForceMeshUpdate() const {
    Refresh(true);
}

void TextMesh3D::Refresh(bool force) const {
    const LayoutKey key = CurrentKey();
    // Without rendered_, an empty text would match the initial empty renderedText_ before anything
    // had been laid out.
    const bool sameText = rendered_ && text == renderedText_;
    if (sameText && key == renderedKey_ && !force) return;
    // Alignment and unitsPerPixel are left out because they only move or scale the quads; the
    // glyph images can be kept when nothing else differs.
    const bool sameImage = sameText && key.bold == renderedKey_.bold &&
                           key.pixels == renderedKey_.pixels &&
                           key.outlinePixels == renderedKey_.outlinePixels &&
                           key.generation == renderedKey_.generation;
    rendered_ = true;
    if (!sameText) renderedText_ = text;
    renderedKey_ = key;
    if (!sameImage) {
        fill_ = Fonts::Render(text, bold, key.pixels);
        outline_ = fill_ && key.outlinePixels > 0
                       ? Fonts::Render(text, bold, key.pixels, key.outlinePixels)
                       : nullptr;
        fillMaterial_.texture = fill_;
        outlineMaterial_.texture = outline_;
    }
    LayOut();
}

void TextMesh3D::LayOut() const {
    // Counted for empty text too, since that also replaces the vertices a caller may have moved.
    ++layoutVersion_;
    characters_.clear();
    if (!fill_) {
        size_ = glm::vec2(0.0f);
        lo_ = glm::vec2(0.0f);
        // No spans means both meshes are emptied and marked changed, so the previous text does not
        // linger.
        FillQuads(*fillMesh_, {}, 0, 0, 0, 0, 1);
        FillQuads(*outlineMesh_, {}, 0, 0, 0, 0, 1);
        return;
    }
    const float upp = renderedKey_.unitsPerPixel;
    const glm::vec2 image(fill_->width, fill_->height);
    size_ = image * upp;
    glm::vec2 lo(0.0f);
    switch (alignment) {
        case HAlign::Left:
            lo.x = 0.0f;
            break;
        case HAlign::Center:
            lo.x = -0.5f * size_.x;
            break;
        case HAlign::Right:
            lo.x = -size_.x;
            break;
    }
    switch (verticalAlignment) {
        case VAlign::Top:
            lo.y = -size_.y;
            break;
        case VAlign::Middle:
            lo.y = -0.5f * size_.y;
            break;
        case VAlign::Bottom:
            lo.y = 0.0f;
            break;
    }
    lo_ = lo;

    const Fonts::LineLayout layout = Fonts::Layout(text, bold, renderedKey_.pixels);
    // The layout measures the baseline down from the image's top, while y here goes up: in an
    // image 80 pixels high, a baseline at 60 lies 20 pixels above the bottom.
    const float baseline = lo.y + (image.y - layout.baseline) * upp;
    int quad = 0;
    for (const auto& c : layout.characters) {
        CharacterInfo info;
        info.isVisible = c.visible;
        // Only visible characters use up a quad: "a b" gives 0, 0 and 4. The 0 of the space is a
        // filler, so isVisible has to be checked first.
        info.vertexIndex = c.visible ? 4 * quad++ : 0;
        info.baseline = baseline;
        characters_.push_back(info);
    }
    const std::vector<glm::vec2> spans = Spans(layout, image.x);
    FillQuads(*fillMesh_, spans, lo.x, lo.y, lo.y + size_.y, upp, image.x);
    if (outline_) {
        // The outline image is the glyphs grown by the outline on every
        // side: the same spans shifted by it, the ends reaching its edges.
        const float grow = static_cast<float>(renderedKey_.outlinePixels);
        std::vector<glm::vec2> grown = spans;
        // With an outline of 3 pixels the span 0 to 12 becomes 3 to 15; the first span is then
        // pulled back to 0 to include the left border.
        for (glm::vec2& span : grown) span += glm::vec2(grow);
        if (!grown.empty()) {
            grown.front().x = 0.0f;
            grown.back().y = static_cast<float>(outline_->width);
        }
        // Starting grow pixels further left and lower cancels the shift of the spans, so each
        // outline glyph sits exactly around its fill.
        FillQuads(*outlineMesh_, grown, lo.x - grow * upp, lo.y - grow * upp,
                  lo.y + size_.y + grow * upp, upp, static_cast<float>(outline_->width));
    } else {
        FillQuads(*outlineMesh_, {}, 0, 0, 0, 0, 1);
    }
}

const std::vector<TextMesh3D::CharacterInfo>& TextMesh3D::characterInfo() const {
    Refresh();
    return characters_;
}

std::vector<Mesh*> TextMesh3D::meshes() const {
    Refresh();
    std::vector<Mesh*> out{fillMesh_.get()};
    if (outline_) out.push_back(outlineMesh_.get());
    return out;
}

glm::vec4 TextMesh3D::rect() const {
    Refresh();
    return {lo_, size_};
}

glm::vec2 TextMesh3D::size() const {
    Refresh();
    return size_;
}

void TextMesh3D::CollectDraws(std::vector<DrawItem>& out) const {
    // Fully transparent text returns before Refresh, so it renders no glyphs; its outline would be
    // invisible as well, because its alpha is multiplied by this one.
    if (color.a <= 0.0f) return;
    Refresh();
    if (!fill_ || fillMesh_->positions.empty()) return;

    const Transform& t = *transform();
    glm::mat4 m = t.localToWorldMatrix();
    if (faceCamera) {
        // The camera's rotation replaces the object's own, while position and scale are kept.
        // Without a current camera the object's matrix stands.
        if (const Camera* camera = Camera::current())
            m = glm::scale(glm::translate(glm::mat4(1.0f), t.position()) *
                               glm::mat4_cast(camera->transform()->rotation()),
                           t.lossyScale());
    }
    fillMaterial_.baseColor = color;
    outlineMaterial_.baseColor = outlineColor;
    // An outline alpha of 0.6 under a text alpha of 0.5 draws at 0.3, so both fade together.
    outlineMaterial_.baseColor.a *= color.a;

    DrawItem item;
    item.localToWorld = m;
    item.castShadows = false;
    // Both meshes lie in one plane, where depth cannot tell them apart, so the outline is queued
    // ahead of the fill.
    if (outline_) {
        item.mesh = outlineMesh_.get();
        item.material = &outlineMaterial_;
        out.push_back(item);
    }
    item.mesh = fillMesh_.get();
    item.material = &fillMaterial_;
    out.push_back(item);
}

}  // namespace engine
