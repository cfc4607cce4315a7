#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Rigidbody;

// A ball joint with limits between this object's Rigidbody and another, at
// this object's origin: the body may swing up to `swingLimit` degrees away
// from `axis` (its local twist axis) and twist about it up to `twistLimit`.
// Joined bodies do not collide with each other.
class CharacterJoint : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    Ref<Rigidbody> connectedBody;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float swingLimit = 45.0f;
    float twistLimit = 20.0f;
};

}  // namespace engine
