#pragma once

#include <functional>

namespace engine {

// Robert Penner's easing curves, the set every tweening library ships.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when no ease is named.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1] (t is clamped). Every curve gives exactly 0
// at 0 and exactly 1 at 1, so a finished tween sits exactly on its end value;
// Back and Elastic overshoot in between.
float Evaluate(Ease ease, float t);

// A designer-made curve (an animation curve) used in place of a named ease.
using EaseFunction = std::function<float(float)>;

}  // namespace engine
