/*
 * Calls that read or push the body first run SyncBody, then work on the Bullet body in state_,
 * converting between glm and Bullet vectors. While there is no body, the getters return zero and
 * the setters do nothing.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() : state_(std::make_unique<detail::BodyState>()) {
    detail::EnsurePhysics();
    detail::RegisterBody(this);
}

Rigidbody::~Rigidbody() {
    detail::DropBody(*state_);
    detail::UnregisterBody(this);
}

glm::vec3 Rigidbody::velocity() const {
    detail::SyncBody(const_cast<Rigidbody*>(this));
    return state_->body ? detail::ToGlm(state_->body->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    detail::SyncBody(this);
    if (!state_->body || state_->kinematic) return;
    state_->body->setLinearVelocity(detail::ToBt(velocity));
    // Bullet lets resting bodies sleep, and setting a velocity does not wake one, so without this
    // call the body could stay put.
    state_->body->activate(true);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    detail::SyncBody(this);
    // A kinematic body goes where its transform says; pushes do not move it.
    if (!state_->body || state_->kinematic) return;
    btRigidBody* body = state_->body.get();
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(detail::ToBt(force));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(detail::ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + detail::ToBt(force));
            break;
    }
    body->activate(true);
}

glm::vec3 Rigidbody::position() const {
    detail::SyncBody(const_cast<Rigidbody*>(this));
    if (!state_->body) return glm::vec3(0.0f);
    const btTransform& pose = state_->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so its offset, turned by the body's rotation, is
    // taken off: origin (0, 5, 0) and centerOfMass (0, 1, 0), unrotated, give (0, 4, 0).
    return detail::ToGlm(pose.getOrigin()) -
           detail::ToGlm(pose.getRotation()) * state_->centerOfMass;
}

}  // namespace engine
