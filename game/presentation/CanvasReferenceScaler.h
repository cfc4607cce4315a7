#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

// Fits the canvas's reference layout to the screen's shape once, when it is
// first shown. A screen at least as tall as 16:9 keeps the reference width
// and stretches the reference height to the screen, so a tall phone gets
// more room between the top and bottom bars instead of a smaller layout; a
// squatter screen (a tablet) matches the height, so nothing runs off the top
// or bottom.
class CanvasReferenceScaler : public engine::Component {
public:
    // Screens taller than this (height / width) stretch the reference height.
    static constexpr float kTallRatio = 1.777f;

    engine::CanvasScaler* cs = nullptr;

    glm::vec2 GetScreenReferenceResolution() const;

protected:
    void Start() override;
};
