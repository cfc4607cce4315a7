#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/particles/TextMesh3D.h"

// Bends a line of world-space text along a circular arc (a sign curving
// round the arena): each character keeps its size and height but sits on
// the arc, turned to follow it. The middle of the line stays at the object's
// origin; the ends bend towards +z, or towards -z when flipped. The line is
// bent again only when the text, its layout or a setting changed.
class BendText : public engine::Component {
public:
    bool isActive = true;
    bool flip = false;
    float radius = 5.0f;   // in the text's local units
    float spread = 60.0f;  // degrees of arc the line's full width covers

    // Bends again when anything changed since the last bend.
    void ReCalculate();
    // The point on the arc for a fraction of the line's width (0 its left
    // end, 1 its right end).
    glm::vec3 CalcPositionFromCircle(float val) const;

protected:
    void Awake() override;
    void OnEnable() override;
    // After every Update, so a text changed this frame is bent before it is
    // drawn.
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Bend();

    engine::TextMesh3D* _textLabel = nullptr;
    // The values of the last bend.
    bool _isActive = false;
    bool _flip = false;
    float _lastRadius = 0.0f;
    float _lastSpread = 0.0f;
    glm::vec4 _lastRect{0.0f};
    std::uint64_t _lastLayout = std::numeric_limits<std::uint64_t>::max();
};
