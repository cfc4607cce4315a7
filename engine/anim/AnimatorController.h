#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/GltfAsset.h"

namespace engine {

// A call made when a state's clip passes a moment, in seconds into the clip.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
};

struct AnimatorState {
    std::string name;
    AnimationClipRef clip;  // empty: the state holds its pose for one second
    bool loop = true;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;  // by time, within the clip
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or any state (such a transition needs a trigger)
    int to = 0;
    std::string trigger;  // empty: none needed
    // Normalised time of the source state (1 = one run of its clip) from
    // which the transition may go; none: at any time.
    std::optional<float> exitTime;
    float duration = 0.15f;  // crossfade, seconds of animation time
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // -1 when the layer has no state of that name.
    int FindState(std::string_view state) const;
};

// Layers of named states with their clips, and the transitions between
// them, read from a small JSON file:
//   {"clipsFile": "character.glb",
//    "layers": [{"name": "Base", "defaultState": "Idle0",
//                "states": [{"name": "ExArm0", "clip": "ExArm0", "loop": true, "speed": 1.0,
//                            "events": [{"time": 0.62, "function": "IncomeMoney"}]}],
//                "transitions": [{"from": "Any", "to": "Sad", "trigger": "Sad"},
//                                {"from": "Sad", "to": "Idle0", "exitTime": 1.0}]}]}
// Clips are found by name in the glTF file `clipsFile` (relative to the
// asset folder given to Load). A transition may also give "duration", its
// crossfade in seconds. Faults are reported with the file's name; a broken
// state, transition or event is left out and the rest still loads.
class AnimatorController {
public:
    std::vector<AnimatorLayer> layers;
    std::shared_ptr<const GltfAsset> clipsAsset;

    // Null (after an error line) when the file cannot be read or is not a
    // controller.
    static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& file,
                                                          const std::filesystem::path& assetDir);
    // The same from text; `source` names it in error lines.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json,
                                                           const std::filesystem::path& assetDir,
                                                           const std::string& source);
};

}  // namespace engine
