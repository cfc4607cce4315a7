#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/Component.h"

namespace engine {

enum class ForceMode {
    Force,           // mass x distance / s², spread over the next fixed step
    Impulse,         // mass x distance / s, at once
    VelocityChange,  // distance / s, at once, whatever the mass
};

namespace detail {
struct BodyState;
}

// A body the physics steps move, built from the colliders on its object.
// A dynamic body moves its transform (interpolated between fixed steps, so
// it glides at any frame rate); a kinematic body follows its transform and
// pushes dynamic ones out of the way. Writing the transform of a dynamic
// body puts the body there at the next step.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;
    bool useGravity = true;
    // Switchable at any time; takes effect before the next physics call.
    bool isKinematic = false;
    float drag = 0.0f;          // linear damping, 0..1
    float angularDrag = 0.05f;  // angular damping, 0..1

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    // Where the simulation has the body (not the interpolated transform).
    glm::vec3 position() const;

private:
    friend struct detail::BodyState;
    std::unique_ptr<detail::BodyState> state_;
};

}  // namespace engine
