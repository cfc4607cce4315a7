/*
 * Makes the Bullet shapes for box, sphere and capsule colliders and keeps each collider listed
 * with the physics state for its lifetime. Enabling or disabling one only marks the body on its
 * object dirty; the rebuild happens at the next sync. Sizes are floored at a tiny positive value
 * so that no shape collapses to nothing.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// A body rebuilds its shape when one of its colliders comes or goes.
void Touch(Collider* collider) {
    if (Rigidbody* body = collider->gameObject()->GetComponent<Rigidbody>())
        detail::BodyState::Of(body).dirty = true;
}

}  // namespace

Collider::Collider() {
    detail::EnsurePhysics();
    detail::RegisterCollider(this);
}

Collider::~Collider() {
    detail::UnregisterCollider(this);
}

void Collider::OnEnable() {
    Touch(this);
}
void Collider::OnDisable() {
    Touch(this);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
    // Bullet takes half extents: a size of 2 at scale 3 gives 3.
    return std::make_unique<btBoxShape>(detail::ToBt(glm::max(size * scale * 0.5f, 1e-4f)));
}
float BoxCollider::Volume() const {
    return size.x * size.y * size.z;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
    // A sphere cannot stretch, so the largest axis scale wins.
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(radius * s, 1e-4f));
}
float SphereCollider::Volume() const {
    return 4.0f / 3.0f * glm::pi<float>() * radius * radius * radius;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
    const float r = std::max(radius * std::max(scale.x, scale.z), 1e-4f);
    const float h = height * scale.y;
    // Bullet's height is the straight part between the caps.
    return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
}
float CapsuleCollider::Volume() const {
    // A height below the two caps counts as a plain sphere.
    const float straight = std::max(height - 2.0f * radius, 0.0f);
    return glm::pi<float>() * radius * radius * (straight + 4.0f / 3.0f * radius);
}

}  // namespace engine
