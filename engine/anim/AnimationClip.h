#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AnimationPath { Translation, Rotation, Scale, Weights };
enum class Interpolation { Step, Linear, CubicSpline };

// One animated property of one object, found by the object's name when an
// Animator binds the clip to its hierarchy.
struct AnimationChannel {
    std::string target;
    AnimationPath path = AnimationPath::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // ascending, seconds
    // `width` floats per key: x, y, z for translation and scale; x, y, z, w
    // for rotation; one per blend shape (in percent) for weights. Cubic keys
    // hold three groups each: in-tangent, value, out-tangent.
    std::vector<float> values;
    int width = 0;

    // Writes `width` floats for `time`; before the first key and after the
    // last the end keys hold. Rotations come out normalised.
    void Sample(float time, float* out) const;
};

// A named set of channels, usually imported from a glTF file.
struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds: the last key of any channel
    std::vector<AnimationChannel> channels;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
