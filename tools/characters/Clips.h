#pragma once

// The animation clips, written as key poses and sampled at 30 frames per second.

#include <string>
#include <vector>

#include "tools/characters/Rig.h"

namespace characters {

struct Key {
    float time;
    Pose pose;
    bool hold = false;  // eases in and out of this pose instead of passing through it
};

struct Clip {
    std::string name;
    float duration;
    bool loop;
    std::vector<Key> keys;  // in time order; a loop's last key comes before `duration`
};

std::vector<Clip> BuildClips();
const Clip& FindClip(const std::vector<Clip>& clips, const std::string& name);

// The pose at a time, interpolated smoothly through the keys (wrapping for a loop).
Pose PoseAt(const Clip& clip, float time);

struct SampledClip {
    std::vector<float> times;
    std::vector<LocalPose> poses;
};
SampledClip SampleClip(const Clip& clip);

// The keg sits between the hands of the keg-holding pose: this is its place in the right hand's
// frame, upright when the hands hold it.
struct KegSocket {
    glm::vec3 translation;
    glm::quat rotation;
};
KegSocket KegSocketPlacement();

}  // namespace characters
