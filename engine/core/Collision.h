#pragma once

#include <glm/glm.hpp>

namespace engine {

class GameObject;

// What a component learns of a contact that has just begun: the object on
// the other side and where the two touched.
struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    int layer = 0;                     // its layer when the contact began
    glm::vec3 point{0.0f};             // world space, on the other object's surface
    glm::vec3 normal{0.0f};            // from the other object towards this one
    glm::vec3 relativeVelocity{0.0f};  // the other's velocity minus this one's
};

}  // namespace engine
