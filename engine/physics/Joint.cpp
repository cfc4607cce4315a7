/*
 * Lists a joint with physics for its lifetime; SyncJoint makes the actual constraint.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

CharacterJoint::CharacterJoint() {
    detail::EnsurePhysics();
    detail::RegisterJoint(this);
}

CharacterJoint::~CharacterJoint() {
    detail::UnregisterJoint(this);
}

}  // namespace engine
