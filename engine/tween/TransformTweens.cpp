/*
 * Builds tweens that read and write a Transform. Moves, scales and turns give Tweens::To a getter,
 * a setter and an end value; the path and the shake give Tweens::Add a capture step, run once when
 * the tween starts, and an apply step that uses what it captured. The lambdas hold a raw pointer,
 * so the transform is also passed as the target: the tween step drops a tween whose target is gone
 * before calling them.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Points closer than this count as one.
constexpr float kSamePoint = 1e-4f;

// Drawing z evenly, rather than an angle from the pole, spreads directions evenly over the sphere
// instead of crowding them at the poles. The max keeps the root's argument from going negative.
glm::vec3 RandomDirection() {
    const float z = Random::Range(-1.0f, 1.0f);
    const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// Shake offsets (Euler degrees), one per direction change, the last one zero.
std::vector<glm::vec3> ShakeOffsets(float duration, const glm::vec3& strength, int vibrato,
                                    float randomness, bool fadeOut) {
    // Half a second at vibrato 10 gives 5 offsets: four swings and the closing zero. The minimum
    // of 2 guarantees one swing and keeps count - 1, the divisor of the fade below, above zero.
    const int count = std::max(2, static_cast<int>(std::lround(std::max(vibrato, 1) * duration)));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<glm::vec3> offsets;
    glm::vec3 direction = RandomDirection();
    for (int i = 0; i + 1 < count; ++i) {
        if (i > 0) {
            // Swing back across the start, off the straight way by up to `randomness`.
            glm::vec3 axis = glm::cross(direction, RandomDirection());
            // The cross product vanishes when the random direction is parallel to the current one,
            // and normalizing it would then divide by zero. The z axis is tried next, then x for a
            // direction that itself lies along z.
            if (glm::length(axis) < kSamePoint) axis = glm::cross(direction, glm::vec3(0, 0, 1));
            if (glm::length(axis) < kSamePoint) axis = glm::vec3(1, 0, 0);
            const float turn = glm::radians(Random::Range(-randomness, randomness));
            direction = glm::normalize(glm::angleAxis(turn, glm::normalize(axis)) * -direction);
        }
        // With 5 offsets the swings are scaled by 1, 0.75, 0.5 and 0.25 before the final zero.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / (count - 1) : 1.0f;
        offsets.push_back(direction * strength * fade);
    }
    offsets.emplace_back(0.0f);
    return offsets;
}

}  // namespace

Tween DoMove(Transform* transform, const glm::vec3& to, float duration) {
    if (!transform) return {};
    return Tweens::To<glm::vec3>(
        transform, [transform] { return transform->position(); },
        [transform](glm::vec3 v) { transform->SetPosition(v); }, to, duration);
}

Tween DoLocalMove(Transform* transform, const glm::vec3& to, float duration) {
    if (!transform) return {};
    return Tweens::To<glm::vec3>(
        transform, [transform] { return transform->localPosition; },
        [transform](glm::vec3 v) { transform->localPosition = v; }, to, duration);
}

Tween DoScale(Transform* transform, const glm::vec3& to, float duration) {
    if (!transform) return {};
    return Tweens::To<glm::vec3>(
        transform, [transform] { return transform->localScale; },
        [transform](glm::vec3 v) { transform->localScale = v; }, to, duration);
}

Tween DoScale(Transform* transform, float to, float duration) {
    return DoScale(transform, glm::vec3(to), duration);
}

// The angles become a single orientation before the tween is made, so whole turns are lost: 360
// degrees about an axis ends where 0 does.
Tween DoLocalRotate(Transform* transform, const glm::vec3& toDegrees, float duration) {
    if (!transform) return {};
    return Tweens::To<glm::quat>(
        transform, [transform] { return transform->localRotation; },
        [transform](glm::quat q) { transform->localRotation = q; },
        Transform::EulerToQuat(toDegrees), duration);
}

Tween DoRotate(Transform* transform, const glm::vec3& toDegrees, float duration) {
    if (!transform) return {};
    return Tweens::To<glm::quat>(
        transform, [transform] { return transform->rotation(); },
        [transform](glm::quat q) { transform->SetRotation(q); }, Transform::EulerToQuat(toDegrees),
        duration);
}

Tween DoPath(Transform* transform, std::vector<glm::vec3> waypoints, float duration, PathType type,
             int resolution) {
    if (!transform) return {};
    // A slot shared by both lambdas: capture fills it and apply reads it. It is empty until the
    // tween starts, so apply must not run before capture.
    auto path = std::make_shared<std::unique_ptr<TweenPath>>();
    auto capture = [transform, path, waypoints = std::move(waypoints), type,
                    resolution](bool relative) {
        // Read at the tween's start, not when DoPath is called, so movement during a delay is
        // taken into account.
        const glm::vec3 start = transform->position();
        std::vector<glm::vec3> points{start};
        // Relative waypoints are each measured from the start, not from the one before: from x =
        // 5, offsets 1 and 2 give 6 and 7.
        for (const glm::vec3& w : waypoints) points.push_back(relative ? start + w : w);
        // Drops the start rather than the waypoint, avoiding a first segment of almost no length.
        // The size test covers an empty waypoint list.
        if (points.size() > 1 && glm::distance(points[0], points[1]) < kSamePoint)
            points.erase(points.begin());
        *path = std::make_unique<TweenPath>(std::move(points), type, resolution);
    };
    auto apply = [transform, path](float eased) { transform->SetPosition((*path)->At(eased)); };
    return Tweens::Add(transform, duration, std::move(capture), std::move(apply));
}

Tween DoShakeRotation(Transform* transform, float duration, const glm::vec3& strength, int vibrato,
                      float randomness, bool fadeOut) {
    if (!transform) return {};
    // Offsets are fixed here, so each loop of the tween replays the same shake, while the rotation
    // it shakes about is read only at the start.
    auto offsets = ShakeOffsets(duration, strength, vibrato, randomness, fadeOut);
    auto start = std::make_shared<glm::quat>();
    // The relative flag is ignored, since the offsets are already relative to the start rotation.
    auto capture = [transform, start](bool) { *start = transform->localRotation; };
    auto apply = [transform, start, offsets = std::move(offsets)](float eased) {
        // Segment k runs from offset k - 1 (zero before the first) to offset k.
        const float position = std::clamp(eased, 0.0f, 1.0f) * offsets.size();
        // With 5 offsets, eased 0.5 gives position 2.5: k is 2, halfway from offset 1 to offset 2.
        // At eased 1 the position equals the size, and the min keeps k in range.
        const std::size_t k = std::min(static_cast<std::size_t>(position), offsets.size() - 1);
        if (eased >= 1.0f) {
            // Writes the stored rotation itself, so no rounding from the product below remains at
            // the end.
            transform->localRotation = *start;
            return;
        }
        const glm::vec3 from = k > 0 ? offsets[k - 1] : glm::vec3(0.0f);
        const glm::vec3 offset = from + (offsets[k] - from) * (position - static_cast<float>(k));
        // Built from the start rotation rather than the current one, so offsets do not add up from
        // step to step; other changes to localRotation during the shake are overwritten.
        // Multiplying on the right turns about the transform's own axes.
        transform->localRotation = *start * Transform::EulerToQuat(offset);
    };
    return Tweens::Add(transform, duration, std::move(capture), std::move(apply))
        .SetEase(Ease::Linear);
}

Tween DoShakeRotation(Transform* transform, float duration, float strength, int vibrato,
                      float randomness, bool fadeOut) {
    return DoShakeRotation(transform, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

}  // namespace engine
