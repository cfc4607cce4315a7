#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SkinnedMeshRenderer;
class Transform;

// Plays a controller's states on this object's hierarchy: each clip channel
// moves the object (this one or a descendant) with the channel's name, the
// first found parent-first. Every enabled Animator advances in the frame's
// animation step by Time::deltaTime x speed x the state's speed.
//
// Within one advance, per layer: a set trigger takes the first transition
// that wants it (from any state first, then from the current one) and is
// used up; time moves on and every event the interval passes fires, once
// per pass, so a looping clip that runs round three times in one long frame
// fires its events three times; then exit-time transitions go, the time past
// the exit carrying into the next state. A speed of 0 (or less) fires
// nothing. Events go to the AnimationEventReceiver components of this
// object.
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.0f;

    // Restarts the state from its beginning, at once and without a fade,
    // on the first layer that has it. An unknown state is reported.
    void Play(const std::string& state);
    // Stays set until a transition uses it.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Empty when the layer does not exist.
    const std::string& GetCurrentStateName(int layer = 0) const;
    // Time in the current state over its clip's length; counts on past 1
    // while a loop repeats.
    float GetNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;

    // Finds the animated objects again (after objects were added to or
    // taken from the hierarchy).
    void Rebind();

    // One step of `seconds` (before speed): what the frame's animation step
    // does with Time::deltaTime.
    void Advance(float seconds);

    // Whether animators pose their objects (on unless turned off). Off, for a
    // run nobody watches, every animator still runs its time, transitions
    // and events exactly as before; only the sampling of its channels into
    // bones, objects and blend shapes is left out.
    static void SetPosing(bool posing);
    static bool posing();

private:
    struct LayerState {
        int state = -1;
        double time = 0.0;  // seconds into the state's clip, counting on past its end
        int from = -1;      // the state faded out of, or -1
        double fromTime = 0.0;
        double fade = 0.0;
        double fadeLength = 0.0;
    };
    struct Binding {
        const AnimationChannel* channel = nullptr;
        Ref<Transform> transform;
        Ref<SkinnedMeshRenderer> renderer;
    };

    void Sync() const;
    void Enter(std::size_t layer, int state, double time, float fade);
    void AdvanceLayer(std::size_t layer, double dt);
    void TakeTriggerTransition(std::size_t layer);
    // False when an event's receiver changed the state, which ends the
    // advance of that layer.
    bool FireEvents(const AnimatorState& state, double from, double to);
    void Dispatch(const std::string& function);
    void Pose(const AnimatorState& state, double time, float weight);
    const std::vector<Binding>& Bindings(const AnimationClip& clip);
    bool TriggerSet(const std::string& name) const;
    void UseTrigger(const std::string& name);

    // The controller the layer states belong to (kept so it outlives them).
    mutable std::shared_ptr<const AnimatorController> active_;
    mutable std::vector<LayerState> layers_;
    std::vector<std::string> triggers_;
    std::map<const AnimationClip*, std::vector<Binding>> bindings_;
    std::uint64_t changes_ = 0;  // counts state changes
    std::vector<float> sample_;
};

}  // namespace engine
