/*
 * Adds downward speed each frame while physics moves the body.
 */
#include "game/tournament/accelerationFruit.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace {
constexpr float kExtraGravity = 50.0f;  // units per second squared
}

void accelerationFruit::Awake() {
    rigi = GetComponent<engine::Rigidbody>();
}

void accelerationFruit::Update() {
    engine::Rigidbody* body = rigi.get();
    // A kinematic body is placed by other code.
    if (!body || body->isKinematic) return;
    glm::vec3 v = body->velocity();
    // A 0.02-second frame adds 1 unit per second.
    v.y -= kExtraGravity * engine::Time::deltaTime;
    body->SetVelocity(v);
}
