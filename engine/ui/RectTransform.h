#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// A rectangle laid out in its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of itself), the pivot's offset from the anchors
// and the size beyond the anchors' span. Units are canvas reference units
// (1080 across a portrait screen); y points up.
class RectTransform : public Transform {
public:
    RectTransform() { isRectTransform_ = true; }

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Size of the laid-out rectangle (valid after the interface layout).
    glm::vec2 size() const { return size_; }
    // The rectangle in its own space: the pivot is the origin.
    glm::vec2 rectMin() const { return -pivot * size_; }
    glm::vec2 rectMax() const { return (glm::vec2(1.0f) - pivot) * size_; }

    // Lays this rectangle out in a parent rectangle of the given size (parent
    // pivot at the origin) and then lays out its children. A subtree under a
    // canvas group that draws nothing and lets every touch through keeps the
    // rectangles it had (nobody sees or reaches them) unless `hiddenToo`, or
    // until it shows, or until the rectangle it lies in changes.
    void Layout(glm::vec2 parentMin, glm::vec2 parentSize, bool hiddenToo = false);
    // A canvas root: its size is given, its position set by the canvas.
    void LayoutRoot(glm::vec2 size);
    // Lays out everything under this rectangle, hidden or not, in the
    // rectangle it has now: for a caller that needs a hidden object's place.
    void LayoutHidden() { LayoutChildren(true); }

    // Convenience setters.
    void Stretch(float inset = 0.0f);  // fill the parent
    void Anchor(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    // The rectangle's corners in framebuffer pixels, for hit tests and
    // scripted clicks: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(glm::vec3 out[4]) const;

    // Whether this object's canvas groups hide its subtree from sight and
    // from the pointer alike.
    bool HidesSubtree() const { return canvasGroups_ > 0 && GroupsHide(); }

private:
    friend class CanvasGroup;
    bool GroupsHide() const;
    void LayoutChildren(bool hiddenToo);
    glm::vec2 size_{100.0f, 100.0f};
    glm::vec2 laidOutPosition_{0.0f};
    bool laidOut_ = false;
    // The rectangle the children were last laid out in.
    glm::vec2 childrenMin_{0.0f};
    glm::vec2 childrenSize_{0.0f};
    bool childrenLaidOut_ = false;
    // The canvas groups on this object that have woken and not gone.
    int canvasGroups_ = 0;
};

// Creates an interface object (with a RectTransform) under a parent.
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
RectTransform* RectOf(GameObject* object);

}  // namespace engine
