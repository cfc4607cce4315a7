#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace engine {

class Transform;

// Tweens of a transform; the transform is their target (Tweens::Kill(t) stops
// them). A null transform gives an empty handle.

// World position.
Tween DoMove(Transform* transform, const glm::vec3& to, float duration);
Tween DoLocalMove(Transform* transform, const glm::vec3& to, float duration);
Tween DoScale(Transform* transform, const glm::vec3& to, float duration);
Tween DoScale(Transform* transform, float to, float duration);

// Euler angles in degrees; the turn takes the shortest way to the end
// orientation (a swing from 73 to -73 about z passes through 0).
Tween DoLocalRotate(Transform* transform, const glm::vec3& toDegrees, float duration);
Tween DoRotate(Transform* transform, const glm::vec3& toDegrees, float duration);

// Moves the world position from where the transform is when the tween starts
// through every waypoint. A first waypoint at that start point is not
// visited twice. `resolution` samples per curved segment measure its length.
Tween DoPath(Transform* transform, std::vector<glm::vec3> waypoints, float duration,
             PathType type = PathType::Linear, int resolution = 10);

// Shakes the local rotation about its start: the direction changes `vibrato`
// times a second, each new direction roughly opposite the last, turned by up
// to `randomness` degrees; offsets reach at most `strength` degrees per axis
// and shrink to nothing with fadeOut. Ends exactly at the start rotation.
// Directions are drawn from engine::Random when the shake is made. Linear ease.
Tween DoShakeRotation(Transform* transform, float duration, const glm::vec3& strength,
                      int vibrato = 10, float randomness = 90.0f, bool fadeOut = true);
Tween DoShakeRotation(Transform* transform, float duration, float strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);

}  // namespace engine
