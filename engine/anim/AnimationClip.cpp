/*
 * Evaluates one animation channel at a given time. Sample checks the key data, finds the pair of
 * keys around the time and then holds, blends linearly or follows a cubic curve between them.
 * Rotations pass through the two quaternion helpers, which convert the component order and restore
 * unit length.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

// The stored order is x, y, z, w, but glm's constructor takes w first.
glm::quat ReadQuat(const float* v) {
    return glm::quat(v[3], v[0], v[1], v[2]);
}

// The normalised copy is complete before the first write, so `out` may be the buffer that q was
// read from.
void WriteQuat(const glm::quat& q, float* out) {
    const glm::quat n = glm::normalize(q);
    out[0] = n.x;
    out[1] = n.y;
    out[2] = n.z;
    out[3] = n.w;
}

}  // namespace

void AnimationChannel::Sample(float time, float* out) const {
    const std::size_t keys = times.size();
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    // A cubic rotation has w = 4, so its keys are 12 floats apart and the value starts 4 floats
    // in, after the in-tangent.
    const std::size_t stride = interpolation == Interpolation::CubicSpline ? 3 * w : w;
    const std::size_t valueOffset = interpolation == Interpolation::CubicSpline ? w : 0;
    // Missing or too short data yields zeros instead of a read past the end.
    if (keys == 0 || w == 0 || values.size() < keys * stride) {
        std::fill(out, out + w, 0.0f);
        return;
    }
    auto key = [&](std::size_t k) { return values.data() + k * stride + valueOffset; };
    const bool rotation = path == AnimationPath::Rotation && w == 4;

    std::size_t k = 0;
    float u = 0.0f;
    if (time <= times.front()) {
        k = 0;
    } else if (time >= times.back()) {
        k = keys - 1;
    } else {
        // upper_bound finds the first key later than `time`; the one before it starts the span.
        // With keys at 0, 1 and 2, time 1.5 gives k = 1 and u = 0.5.
        k = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) -
                                     times.begin()) -
            1;
        const float span = times[k + 1] - times[k];
        u = span > 0.0f ? (time - times[k]) / span : 0.0f;
    }
    // The last key has no successor, so it must be handled before key(k + 1) is read.
    if (k == keys - 1 || u <= 0.0f || interpolation == Interpolation::Step) {
        std::copy(key(k), key(k) + w, out);
        if (rotation) WriteQuat(ReadQuat(out), out);
        return;
    }

    const float* a = key(k);
    const float* b = key(k + 1);
    if (interpolation == Interpolation::Linear) {
        if (rotation) {
            WriteQuat(glm::slerp(ReadQuat(a), ReadQuat(b), u), out);
        } else {
            for (std::size_t i = 0; i < w; ++i) out[i] = a[i] + (b[i] - a[i]) * u;
        }
        return;
    }

    // Cubic Hermite with the tangents scaled by the key spacing.
    const float span = times[k + 1] - times[k];
    // Both pointers aim at the middle group of a key: the out-tangent follows the value, the
    // in-tangent precedes it.
    const float* outTangent = a + w;
    const float* inTangent = b - w;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Halfway, at u = 0.5, the weights are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    for (std::size_t i = 0; i < w; ++i)
        out[i] = h00 * a[i] + h10 * span * outTangent[i] + h01 * b[i] + h11 * span * inTangent[i];
    // Blending component by component does not keep unit length.
    if (rotation) WriteQuat(ReadQuat(out), out);
}

}  // namespace engine
