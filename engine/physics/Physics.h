#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body; none for scenery
    GameObject* gameObject = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// The physics world: Bullet, single precision, stepped in fixed steps in the
// physics phase of each frame (frame step 2) on scaled game time, so a time
// scale of 0 freezes it. Contacts that begin in a step are reported to the
// components of both objects through OnCollisionEnter. Objects collide when
// the layer matrix lets their layers meet (all pairs by default). Everything
// resets with the world; the same objects made in the same order and the
// same frame times give the same motion.
struct Physics {
    static constexpr float kFixedDeltaTime = 0.02f;  // 50 steps a second
    // Steps one frame may run; the rest of a long stall is dropped so a
    // hitch never snowballs.
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // The nearest collider on a layer of `layerMask` that a ray from
    // `origin` along `direction` meets within `maxDistance` (a ray from
    // inside a collider does not meet it). `hit` may be null.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                        RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers);

    // Fixed steps run since the world began.
    static std::uint64_t stepCount();

    // A paused world runs no steps and reports no contacts: bodies stay
    // where they are and the time spent paused is not made up afterwards.
    // Raycasts still see the colliders. For a run whose physics nobody
    // would see; it holds across world resets until set again.
    static void SetPaused(bool paused);
    static bool paused();
};

}  // namespace engine
