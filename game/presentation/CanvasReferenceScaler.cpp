/*
 * Adjusts a canvas scaler once, in Start, changing either its reference height or its match
 * setting from the screen's height to width ratio.
 */
#include "game/presentation/CanvasReferenceScaler.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

glm::vec2 CanvasReferenceScaler::GetScreenReferenceResolution() const {
    return cs ? cs->referenceResolution : glm::vec2(0.0f);
}

void CanvasReferenceScaler::Start() {
    cs = gameObject()->GetComponent<engine::CanvasScaler>();
    const glm::vec2 screen = engine::Input::screenSize;
    if (!cs || screen.x <= 0.0f || screen.y <= 0.0f) return;
    const float ratio = screen.y / screen.x;
    if (ratio >= kTallRatio) {
        // A 1000 by 2000 screen has ratio 2, so a reference width of 1080 gives a height of 2160.
        cs->referenceResolution.y = cs->referenceResolution.x * ratio;
    } else {
        cs->matchWidthOrHeight = 1.0f;
    }
}
