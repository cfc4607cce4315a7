#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Layout(glm::vec2 parentMin, glm::vec2 parentSize, bool hiddenToo) {
    // A move of the position since the last layout (a tween of the world
    // position, SetPosition) is a move of the anchored position, as it is
    // in the usual engines; otherwise the layout would undo it.
    if (laidOut_) anchoredPosition += glm::vec2(localPosition) - laidOutPosition_;
    const glm::vec2 anchorMinPos = parentMin + parentSize * anchorMin;
    const glm::vec2 anchorMaxPos = parentMin + parentSize * anchorMax;
    size_ = (anchorMaxPos - anchorMinPos) + sizeDelta;
    const glm::vec2 pivotPos =
        anchorMinPos + (anchorMaxPos - anchorMinPos) * pivot + anchoredPosition;
    localPosition.x = pivotPos.x;
    localPosition.y = pivotPos.y;
    laidOutPosition_ = pivotPos;
    laidOut_ = true;
    // Most rectangles are leaves: they end here without a call.
    if (!children().empty()) LayoutChildren(hiddenToo);
}

void RectTransform::LayoutRoot(glm::vec2 size) {
    size_ = size;
    LayoutChildren(false);
}

bool RectTransform::GroupsHide() const {
    const CanvasGroupEffect groups = GroupsOn(*gameObject());
    return groups.alpha <= 0.0f && !groups.blocksRaycasts;
}

void RectTransform::LayoutChildren(bool hiddenToo) {
    const glm::vec2 min = rectMin();
    // A hidden popup is most of the interface's nodes: it is laid out when
    // it shows (the show lets touches through at once, before the frame
    // draws), when someone asks where one of its objects is, or when the
    // screen's shape moves it, never frame after frame for nobody.
    if (!hiddenToo && childrenLaidOut_ && childrenMin_ == min && childrenSize_ == size_ &&
        HidesSubtree())
        return;
    childrenLaidOut_ = true;
    childrenMin_ = min;
    childrenSize_ = size_;
    for (Transform* child : children())
        if (child->isRectTransform() && child->gameObject()->activeSelf())
            static_cast<RectTransform*>(child)->Layout(min, size_, hiddenToo);
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {-2.0f * inset, -2.0f * inset};
}

void RectTransform::Anchor(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::WorldCorners(glm::vec3 out[4]) const {
    const glm::mat4 m = localToWorldMatrix();
    const glm::vec2 lo = rectMin(), hi = rectMax();
    out[0] = glm::vec3(m * glm::vec4(lo.x, lo.y, 0, 1));
    out[1] = glm::vec3(m * glm::vec4(lo.x, hi.y, 0, 1));
    out[2] = glm::vec3(m * glm::vec4(hi.x, hi.y, 0, 1));
    out[3] = glm::vec3(m * glm::vec4(hi.x, lo.y, 0, 1));
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* object =
        GameObject::CreateWithTransform(std::move(name), parent, std::make_unique<RectTransform>());
    object->layer = 5;  // the interface layer
    return object;
}

RectTransform* RectOf(GameObject* object) {
    Transform* t = object ? object->transform() : nullptr;
    return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}

}  // namespace engine
