#include "game/presentation/BendText.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "game/presentation/Presentation.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The arc's angle for the middle of the line: straight down the circle, so
// the middle sits at the origin.
constexpr float kMiddleAngle = 4.71238898038469f;
// How far along the line the tangent is sampled.
constexpr float kTangentStep = 0.0001f;

}  // namespace

void BendText::Awake() {
    _textLabel = gameObject()->GetComponent<engine::TextMesh3D>();
}

void BendText::OnEnable() {
    ReCalculate();
}

void BendText::LateUpdate() {
    ReCalculate();
}

void BendText::OnDisable() {
    // Flattened again for the next time it shows; an unwatched run never
    // bent it, and laying it out renders its glyphs.
    if (_textLabel && Presentation::watched()) _textLabel->ForceMeshUpdate();
}

glm::vec3 BendText::CalcPositionFromCircle(float val) const {
    const float angle = spread * (val - 0.5f) * kPi / 180.0f + kMiddleAngle;
    const float side = flip ? -1.0f : 1.0f;
    return {radius * std::cos(angle), 0.0f, side * radius * (std::sin(angle) + 1.0f)};
}

void BendText::ReCalculate() {
    // Bending lays the text out, which renders its glyphs: for nobody's eyes
    // in a run nobody watches.
    if (!_textLabel || !Presentation::watched()) return;
    // Reading the box lays a changed text out again (flat), which shows in
    // its layout count.
    const glm::vec4 rect = _textLabel->rect();
    const bool textChanged = _textLabel->layoutVersion() != _lastLayout;
    if (!textChanged && isActive == _isActive && flip == _flip && radius == _lastRadius &&
        spread == _lastSpread && rect == _lastRect)
        return;
    _isActive = isActive;
    _flip = flip;
    _lastRadius = radius;
    _lastSpread = spread;
    _lastRect = rect;
    if (isActive) {
        Bend();
    } else {
        _textLabel->ForceMeshUpdate();
    }
    _lastLayout = _textLabel->layoutVersion();
}

void BendText::Bend() {
    // Every bend starts from the flat layout.
    _textLabel->ForceMeshUpdate();
    const glm::vec4 rect = _textLabel->rect();
    const float left = rect.x;
    const float width = rect.z;
    if (width <= 0.0f) return;  // nothing laid out
    const auto& characters = _textLabel->characterInfo();
    for (engine::Mesh* mesh : _textLabel->meshes()) {
        for (const auto& c : characters) {
            if (!c.isVisible) continue;
            const auto i = static_cast<std::size_t>(c.vertexIndex);
            if (i + 3 >= mesh->positions.size()) continue;
            glm::vec3* quad = &mesh->positions[i];
            const float cx = 0.5f * (quad[0].x + quad[2].x);
            const float base = c.baseline;
            const float t = (cx - left) / width;
            const glm::vec3 p = CalcPositionFromCircle(t);
            // The arc lies in the XZ plane, so turning the x axis onto its
            // tangent is a turn about y. A degenerate arc (no radius or no
            // spread) has no tangent: the characters keep their direction.
            const glm::vec3 d = CalcPositionFromCircle(t + kTangentStep) - p;
            const float turn = glm::length(d) > 0.0f ? std::atan2(-d.z, d.x) : 0.0f;
            const glm::quat rotation = glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f));
            for (int k = 0; k < 4; ++k) {
                const glm::vec3 v = quad[k];
                quad[k] =
                    glm::vec3(p.x, base, p.z) + rotation * glm::vec3(v.x - cx, v.y - base, v.z);
            }
        }
        mesh->MarkChanged();
    }
}
