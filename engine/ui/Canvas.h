#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

// Root of an interface tree drawn over the 3D view. Canvases draw in
// ascending sortingOrder (then creation order).
class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Reference units to pixels, set by the CanvasScaler on the same object
    // (1 without one).
    float scaleFactor = 1.0f;
    // Reference units at the bottom of the screen that this canvas keeps for
    // itself (a banner): it lays out over the whole screen, every other
    // canvas in the space above the strip.
    float reservedBottom = 0.0f;
    // Lays out inside the screen's safe area (Input::safeAreaInsets); off
    // for a canvas that only covers the whole screen (a loading picture), so
    // it reaches under a notch too.
    bool keepSafeArea = true;

    // The active and enabled canvases, in the order they became so.
    // Valid until the next call (kept, so that a frame allocates nothing).
    static const std::vector<Canvas*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Kept as the canvases come and go, so the interface's every-frame work
    // never searches the scenes for them.
    static inline std::vector<Ref<Canvas>> live_;
};

// Scales a canvas so a layout made for the reference resolution fits the
// screen: 0 matches the width, 1 the height, values between blend them in
// log space.
class CanvasScaler : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    float ScaleFor(glm::vec2 screen) const;
};

// Fades a subtree and switches its input. The values multiply (alpha) or
// combine (interactable, blocksRaycasts) down the hierarchy.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

protected:
    // Counted on the object's rectangle, so that the layout looks for groups
    // only on the few objects that have one.
    void Awake() override;
    void OnDestroy() override;
};

// What the enabled canvas groups on one object do together: their alphas
// multiplied, and whether they all leave input on and catch touches.
struct CanvasGroupEffect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
CanvasGroupEffect GroupsOn(const GameObject& object);

}  // namespace engine
