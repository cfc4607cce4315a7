#include "engine/particles/TextMesh3D.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UIDraw.h"

namespace engine {
namespace {

MeshRef QuadMesh(const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    // Bottom-left, top-left, top-right, bottom-right; uv (0, 0) is the
    // image's top left.
    mesh->uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->positions.assign(4, glm::vec3(0.0f));
    return mesh;
}

void SetQuad(Mesh& mesh, glm::vec2 lo, glm::vec2 hi) {
    const std::array<glm::vec3, 4> corners = {
        {{lo.x, lo.y, 0.0f}, {lo.x, hi.y, 0.0f}, {hi.x, hi.y, 0.0f}, {hi.x, lo.y, 0.0f}}};
    if (std::equal(corners.begin(), corners.end(), mesh.positions.begin())) return;  // no upload
    std::copy(corners.begin(), corners.end(), mesh.positions.begin());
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
    fillMesh_ = QuadMesh("text");
    outlineMesh_ = QuadMesh("text outline");
}

void TextMesh3D::Refresh() const {
    const int pixels = std::max(4, resolution);
    const float unitsPerPixel = std::max(fontSize, 0.0f) / static_cast<float>(pixels);
    const int outlinePixels =
        unitsPerPixel > 0.0f
            ? std::max(0, static_cast<int>(std::lround(outlineWidth / unitsPerPixel)))
            : 0;
    // A new renderer (a reopened window) cannot use the old one's textures.
    const std::uint64_t generation = Renderer::generation();
    if (!rendered_ || text != renderedText_ || bold != renderedBold_ || pixels != renderedPixels_ ||
        outlinePixels != renderedOutline_ || generation != renderedGeneration_) {
        rendered_ = true;
        renderedText_ = text;
        renderedBold_ = bold;
        renderedPixels_ = pixels;
        renderedOutline_ = outlinePixels;
        renderedGeneration_ = generation;
        fill_ = Fonts::Render(text, bold, pixels);
        outline_ =
            fill_ && outlinePixels > 0 ? Fonts::Render(text, bold, pixels, outlinePixels) : nullptr;
        fillMaterial_.texture = fill_;
        outlineMaterial_.texture = outline_;
    }
    if (!fill_) {
        size_ = glm::vec2(0.0f);
        return;
    }

    size_ = glm::vec2(fill_->width, fill_->height) * unitsPerPixel;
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
    SetQuad(*fillMesh_, lo, lo + size_);
    // The outline image is the glyphs grown by the outline on every side.
    const glm::vec2 grow(static_cast<float>(outlinePixels) * unitsPerPixel);
    if (outline_) SetQuad(*outlineMesh_, lo - grow, lo + size_ + grow);
}

glm::vec2 TextMesh3D::size() const {
    Refresh();
    return size_;
}

void TextMesh3D::CollectDraws(std::vector<DrawItem>& out) const {
    if (color.a <= 0.0f) return;
    Refresh();
    if (!fill_) return;

    const Transform& t = *transform();
    glm::mat4 m = t.localToWorldMatrix();
    if (faceCamera) {
        if (const Camera* camera = Camera::current())
            m = glm::scale(glm::translate(glm::mat4(1.0f), t.position()) *
                               glm::mat4_cast(camera->transform()->rotation()),
                           t.lossyScale());
    }
    fillMaterial_.baseColor = color;
    outlineMaterial_.baseColor = outlineColor;
    outlineMaterial_.baseColor.a *= color.a;

    DrawItem item;
    item.localToWorld = m;
    item.castShadows = false;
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
