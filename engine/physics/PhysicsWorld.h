#pragma once

// The Bullet side of the physics components, shared by their sources only.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

class CharacterJoint;
class Collider;
class GameObject;
class Rigidbody;

namespace detail {

// The user pointer of every Bullet object: who it belongs to.
struct Binding {
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;         // none for scenery
    std::vector<Collider*> colliders;  // in compound child order
    int layer = 0;
    std::uint64_t id = 0;  // creation order, for deterministic pair keys
};

struct BodyState {
    Binding binding;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    glm::vec3 centerOfMass{0.0f};  // in the object's scaled local axes
    glm::vec3 inertia{0.0f};
    float mass = 0.0f;  // the component's mass the body was built with
    bool dirty = true;
    bool kinematic = false;  // as applied to Bullet
    btTransform previous;    // the pose before the last step
    // The transform pose last written from the body, read back, so a pose
    // set by game code is told apart from one the body wrote.
    bool written = false;
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static BodyState& Of(Rigidbody* rigidbody);
};

// Makes sure the physics world of the current engine world exists; the
// frame's physics phase steps it from then on.
void EnsurePhysics();
// Null when no physics world exists (after a reset, before the next use).
btDiscreteDynamicsWorld* DynamicsWorld();

void RegisterBody(Rigidbody* body);
void UnregisterBody(Rigidbody* body);
void RegisterCollider(Collider* collider);
void UnregisterCollider(Collider* collider);
void RegisterJoint(CharacterJoint* joint);
void UnregisterJoint(CharacterJoint* joint);

// Brings one body in line with its component (built, kinematic flag,
// layer, gravity, teleports) before it is read or pushed.
void SyncBody(Rigidbody* body);
// Removes the body (and the joints holding it) from the world.
void DropBody(BodyState& state);

btVector3 ToBt(const glm::vec3& v);
glm::vec3 ToGlm(const btVector3& v);
btQuaternion ToBt(const glm::quat& q);
glm::quat ToGlm(const btQuaternion& q);

}  // namespace detail
}  // namespace engine
