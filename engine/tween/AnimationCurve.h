#pragma once

#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

// A key of a curve: its value at a time and the slopes on either side.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving it
};

// A designer's curve through keys, cubic Hermite between each pair of keys
// with their tangents; flat at the first and last values outside the keys.
// Used as a tween's ease (time and value 0..1 by convention).
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // From (0, 0) to (1, 1), flat at both ends: slow, fast, slow.
    static AnimationCurve EaseInOut();
    static AnimationCurve Linear();

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

    // The curve as a tween ease (a copy: later edits do not reach the tween).
    EaseFunction AsEase() const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
