/*
 * Swings a pointer between two angles and reads the coloured section under it with a ray. Each
 * finished swing starts the next through its completion callback, until PauseSwing holds it;
 * reRotate drops the held swing and begins afresh from the left end.
 */
#include "game/tournament/CircleColorController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TransformTweens.h"
#include "game/tournament/ItemColor.h"

void CircleColorController::Awake() {
    Instance = this;
}

void CircleColorController::Start() {
    if (pointerHolder)
        pointerHolder->SetLocalEulerAngles(
            {0.0f, 0.0f, isOnLeft ? rotationLeftRight.x : rotationLeftRight.y});
    keepRotating();
}

// `isOnLeft` is the side the swing sets out from. It flips as soon as the swing is made, ready for
// the next: first 73 to -73 degrees, then back.
void CircleColorController::keepRotating() {
    if (!pointerHolder) return;
    const float end = isOnLeft ? rotationLeftRight.y : rotationLeftRight.x;
    swing_ = engine::DoLocalRotate(pointerHolder, {0.0f, 0.0f, end}, moveDuration)
                 .SetEase(easeType)
                 .OnComplete([this] { keepRotating(); });
    isOnLeft = !isOnLeft;
}

void CircleColorController::PauseSwing() {
    stoppingRotating = true;
    swing_.Pause();
    // Matches reRotate, which puts the pointer at the left end before swinging.
    isOnLeft = true;
}

void CircleColorController::stopRotating() {
    PauseSwing();
}

void CircleColorController::reRotate() {
    stoppingRotating = false;
    // The held swing is dropped, not left paused for ever beside the new one.
    swing_.Kill();
    if (pointerHolder) pointerHolder->SetLocalEulerAngles({0.0f, 0.0f, rotationLeftRight.x});
    keepRotating();
}

ColorSection CircleColorController::getPlayerTapColorSection() {
    PauseSwing();
    if (!pointer) return ColorSection::Green;
    // The ray starts beyond the tip and runs back along the pointer towards it.
    const glm::vec3 up = pointer->up();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(pointer->position() + up * kRayStart, -up, &hit,
                                  engine::Physics::kInfinity, Layer))
        return ColorSection::Green;
    const ItemColor* item = hit.gameObject ? hit.gameObject->GetComponent<ItemColor>() : nullptr;
    return item ? item->colorSection : ColorSection::Green;
}

void CircleColorController::Appear() {
    transform()->localScale = glm::vec3(1.0f);
    reRotate();
}

void CircleColorController::Disappear() {
    transform()->localScale = glm::vec3(0.0f);
}
