#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/Component.h"

class btCollisionShape;

namespace engine {

// A shape for contacts and ray casts, placed in its object's local space
// (scaled by the object's scale when the body is built). On an object with
// a Rigidbody it becomes part of that body; on its own it is static scenery
// that follows its transform. Set the fields before the first physics step
// after the collider is enabled: a built shape keeps its size.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    glm::vec3 center{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};  // of the shape about its centre

    // A fresh Bullet shape of this collider at the given object scale.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
    // Rough volume at unit scale, to place a body's centre of mass.
    virtual float Volume() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
    float Volume() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
    float Volume() const override;
};

// A capsule along its local Y axis (turned by `orientation`); `height` is the
// whole length, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;
    float Volume() const override;
};

}  // namespace engine
