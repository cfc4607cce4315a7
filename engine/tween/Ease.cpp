/*
 * Turns linear progress into eased progress. Evaluate settles the two ends itself and passes what
 * lies strictly between to Curve, whose formulas can therefore rely on t being inside (0, 1). Most
 * in-out curves come from InOut, which plays an "in" curve at double speed and half height, then
 * mirrors it. Nothing is stored between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;                   // 10 % overshoot
constexpr float kBackInOut = kBack * 1.525f;        // the same overshoot for each half
constexpr float kElastic = 2.0f * kPi / 3.0f;       // period 0.3
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;  // period 0.45 over the whole

// Four parabolas of equal steepness. n is d squared, so the first reaches 1 exactly at t = 1 / d.
// Each later one is shifted to its own low point; the second bottoms out at 0.75, and half its
// width, 0.5 / d, adds 0.25 to meet 1 again.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// `in` mirrored for the second half.
template <class F>
float InOut(float t, F in) {
    // With x squared as `in`, t = 0.75 gives in(0.5) = 0.25 and so 1 - 0.125 = 0.875. The halves
    // join at 0.5 because `in` is 1 at 1.
    return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}

float InPow(float t, int power) {
    float r = 1.0f;
    for (int i = 0; i < power; ++i) r *= t;
    return r;
}

float OutPow(float t, int power) {
    return 1.0f - InPow(1.0f - t, power);
}

float Curve(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOut(t, [](float x) { return InPow(x, 2); });
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOut(t, [](float x) { return InPow(x, 3); });
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOut(t, [](float x) { return InPow(x, 4); });
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOut(t, [](float x) { return InPow(x, 5); });
        case Ease::InExpo:
            // At t = 0 this would give 2^-10, about 0.001, so the start relies on Evaluate's
            // pinned 0.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return InOut(t, [](float x) { return std::exp2(10.0f * x - 10.0f); });
        case Ease::InCirc:
            // The root is real only while t stays at or below 1, which Evaluate ensures.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return InOut(t, [](float x) { return 1.0f - std::sqrt(1.0f - x * x); });
        case Ease::InBack:
            // Negative until t = kBack / (kBack + 1), about 0.63, with its lowest value near -0.1
            // at t = 0.42.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return InOut(
                t, [](float x) { return (kBackInOut + 1.0f) * x * x * x - kBackInOut * x * x; });
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            // Both branches give 0.5 at t = 0.5: the phase 11.125 puts the sine at -1 there, where
            // the exponential is 1.
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                                  2.0f
                            : std::exp2(-20.0f * t + 10.0f) *
                                      std::sin((20.0f * t - 11.125f) * kElasticInOut) / 2.0f +
                                  1.0f;
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, [](float x) { return 1.0f - OutBounce(1.0f - x); });
    }
    // Reached only when `ease` holds a value outside the enum; progress then stays linear.
    return t;
}

}  // namespace

// The first test is negated so that a NaN t, which fails every comparison, also gives 0.
float Evaluate(Ease ease, float t) {
    // The closed forms of Expo, Elastic and Bounce miss 0 and 1 by rounding;
    // the ends are pinned so a tween lands exactly.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}

}  // namespace engine
