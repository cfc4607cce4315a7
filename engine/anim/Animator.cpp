/*
 * Keeps a small state machine per controller layer and turns its current time into poses. The
 * frame step walks the registered animators and calls Advance, which first moves the time of the
 * layers, takes transitions and fires events, and then samples clips into transforms and blend
 * shapes in layer order, so a later layer writes over an earlier one. Layer states are built
 * lazily by Sync, which has to run before layers_ is read. Enter counts state changes in changes_,
 * and FireEvents compares that count to notice that an event's receiver moved the animator
 * elsewhere.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// A pathological speed could ask for millions of loops in one frame; past
// this many passes the rest of the frame's passes are dropped.
constexpr double kMaxPassesPerAdvance = 10000.0;

// Holds plain pointers that it does not own: the Animator constructor adds each one and the
// destructor takes it out again.
struct AnimatorSystem {
    std::vector<Animator*> animators;  // creation order
};

bool posesObjects = true;

// Built on first use, so the list exists before the first animator registers itself, however early
// that is.
AnimatorSystem& System() {
    static AnimatorSystem system;
    return system;
}

void StepAll() {
    // Animators made by an event handler start with the next frame. None
    // leaves meanwhile: destruction waits for the end of the frame.
    const std::size_t count = System().animators.size();
    // Goes by index because a handler that creates an animator may make the vector reallocate,
    // which would invalidate an iterator.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = System().animators[i];
        if (animator->gameObject() && animator->isActiveAndEnabled())
            animator->Advance(Time::deltaTime);
    }
}

const FrameSystem animatorStep(FramePhase::Animation, &StepAll);

// A state without a clip counts as one second long, so normalised times still work for it: an exit
// time of 0.5 is reached after half a second at speed 1.
double Length(const AnimatorState& state) {
    return state.clip ? static_cast<double>(state.clip->length) : 1.0;
}

// Where in the clip a state's running time falls.
float ClipTime(const AnimatorState& state, double time) {
    const double length = Length(state);
    if (length <= 0.0) return 0.0f;
    if (!state.loop) return static_cast<float>(std::clamp(time, 0.0, length));
    // fmod keeps the sign of the time, so running backwards needs the shift below: -0.25 s in a 1
    // s clip gives -0.25, then 0.75. A time of exactly one length wraps to 0 here, while a clip
    // that does not loop stays at its end.
    double t = std::fmod(time, length);
    if (t < 0.0) t += length;
    return static_cast<float>(t);
}

void CollectNames(Transform* t, std::unordered_map<std::string, Transform*>& names) {
    // try_emplace keeps the entry that is already there, so of several objects with one name the
    // first in parent-first order wins.
    names.try_emplace(t->gameObject()->name(), t);
    for (Transform* child : t->children()) CollectNames(child, names);
}

}  // namespace

Animator::Animator() {
    System().animators.push_back(this);
}

Animator::~Animator() {
    std::erase(System().animators, this);
}

// Const because the getters call it too. It does its work when the controller pointer has changed
// since the last call: every layer then starts over in its default state, without a fade, while
// triggers already set stay set.
void Animator::Sync() const {
    if (active_ == controller) return;
    active_ = controller;
    layers_.clear();
    if (!active_) return;
    layers_.resize(active_->layers.size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& layer = active_->layers[i];
        // A layer without states keeps state -1, which the stepping, posing and getter code checks
        // for before indexing. A default index out of range is pulled to the nearest state.
        if (!layer.states.empty())
            layers_[i].state =
                std::clamp(layer.defaultState, 0, static_cast<int>(layer.states.size()) - 1);
    }
}

// The state being left becomes the fade source and keeps its own time. A fade already under way is
// cut short, since there is room for one source. `from` is set just when `fade` is above 0, and
// Advance relies on that when it divides by fadeLength.
void Animator::Enter(std::size_t layer, int state, double time, float fade) {
    LayerState& l = layers_[layer];
    l.from = fade > 0.0f && l.state >= 0 ? l.state : -1;
    l.fromTime = l.time;
    l.fade = 0.0;
    l.fadeLength = fade;
    l.state = state;
    l.time = time;
    // Counts even when the same state is entered again, so a receiver that restarts the current
    // state also ends the running advance.
    ++changes_;
}

void Animator::Play(const std::string& state) {
    Sync();
    if (active_) {
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            const int index = active_->layers[i].FindState(state);
            if (index < 0) continue;
            Enter(i, index, 0.0, 0.0f);
            return;
        }
    }
    Log::Error("animator on " + (gameObject() ? gameObject()->Path() : std::string("nothing")) +
               " has no state " + state);
}

void Animator::SetTrigger(const std::string& name) {
    // A trigger is held at most once: setting it twice before a transition takes it still gives
    // one transition.
    if (!TriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(triggers_, name);
}

bool Animator::TriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::UseTrigger(const std::string& name) {
    // An empty name stands for a transition that needs no trigger, so there is nothing to use up.
    if (!name.empty()) ResetTrigger(name);
}

// The reference points into the controller in use, or to a static empty string. Copy the name if
// it has to outlast a change of controller.
const std::string& Animator::GetCurrentStateName(int layer) const {
    static const std::string none;
    Sync();
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return none;
    const LayerState& l = layers_[static_cast<std::size_t>(layer)];
    if (l.state < 0) return none;
    return active_->layers[static_cast<std::size_t>(layer)]
        .states[static_cast<std::size_t>(l.state)]
        .name;
}

float Animator::GetNormalizedTime(int layer) const {
    Sync();
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 0.0f;
    const LayerState& l = layers_[static_cast<std::size_t>(layer)];
    if (l.state < 0) return 0.0f;
    const double length = Length(
        active_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l.state)]);
    // Three seconds into a 2 s clip reads 1.5. A clip of no length would divide by zero and reads
    // 0.
    return length > 0.0 ? static_cast<float>(l.time / length) : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
    Sync();
    return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size() &&
           layers_[static_cast<std::size_t>(layer)].from >= 0;
}

void Animator::Rebind() {
    // The lists fill again one clip at a time, when Pose next asks for that clip.
    bindings_.clear();
}

void Animator::SetPosing(bool posing) {
    posesObjects = posing;
}

bool Animator::posing() {
    return posesObjects;
}

void Animator::Advance(float seconds) {
    Sync();
    if (!active_) return;
    const double dt = static_cast<double>(seconds) * static_cast<double>(speed);
    // All layers move before the first one is posed, so poses reflect whatever state the event
    // receivers left behind.
    for (std::size_t i = 0; i < layers_.size(); ++i) AdvanceLayer(i, dt);
    if (!posesObjects) return;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const LayerState& l = layers_[i];
        if (l.state < 0) continue;
        const AnimatorLayer& layer = active_->layers[i];
        float weight = 1.0f;
        if (l.from >= 0) {
            // The outgoing state is written at full weight and the new one mixed over it: 0.05 s
            // into a 0.2 s fade the new state weighs 0.25. An object that the old clip alone moves
            // keeps the old pose in full while the fade lasts.
            Pose(layer.states[static_cast<std::size_t>(l.from)], l.fromTime, 1.0f);
            weight = static_cast<float>(std::clamp(l.fade / l.fadeLength, 0.0, 1.0));
        }
        Pose(layer.states[static_cast<std::size_t>(l.state)], l.time, weight);
    }
}

// Takes at most one transition: any-state ones in the first pass, the current state's own in the
// second, each in list order. An any-state transition may lead to the state already playing, which
// restarts it.
void Animator::TakeTriggerTransition(std::size_t layer) {
    const AnimatorLayer& definition = active_->layers[layer];
    const LayerState& l = layers_[layer];
    const double length = Length(definition.states[static_cast<std::size_t>(l.state)]);
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? AnimatorTransition::kAnyState : l.state;
        for (const AnimatorTransition& t : definition.transitions) {
            if (t.from != from || t.trigger.empty() || !TriggerSet(t.trigger)) continue;
            // Too early, the transition is passed over and its trigger stays set for a later
            // frame. A state of no length has no normalised time and does not go here; the exit
            // loop in AdvanceLayer lets its own transitions through.
            if (t.exitTime && (length <= 0.0 || l.time / length < *t.exitTime)) continue;
            UseTrigger(t.trigger);
            Enter(layer, t.to, 0.0, t.duration);
            return;
        }
    }
}

void Animator::AdvanceLayer(std::size_t layer, double dt) {
    const AnimatorLayer& definition = active_->layers[layer];
    LayerState& l = layers_[layer];
    if (l.state < 0) return;
    TakeTriggerTransition(layer);

    if (l.from >= 0) {
        l.fromTime += dt * definition.states[static_cast<std::size_t>(l.from)].speed;
        // The fade runs on the size of the step, without the state's speed, so it also finishes
        // when the animator plays backwards. The outgoing state goes on at its own speed but fires
        // no events.
        l.fade += std::abs(dt);
        if (l.fade >= l.fadeLength) l.from = -1;
    }
    const AnimatorState* state = &definition.states[static_cast<std::size_t>(l.state)];
    const double start = l.time;
    l.time += dt * state->speed;
    // On false a receiver has entered another state, so `state` and the time worked out here no
    // longer apply. changes_ is shared by the layers, so a Play that lands on another layer stops
    // this one for the frame too.
    if (!FireEvents(*state, start, l.time)) return;

    // Exit times, possibly several in a row when a frame is long; the time
    // past each exit carries into the next state.
    for (int chain = 0; chain < 8; ++chain) {
        const double length = Length(*state);
        const AnimatorTransition* go = nullptr;
        for (const AnimatorTransition& t : definition.transitions) {
            if (t.from != l.state || !t.exitTime) continue;
            // Asked after the events fired, so a trigger that a receiver has just set can count in
            // this same advance.
            if (!t.trigger.empty() && !TriggerSet(t.trigger)) continue;
            if (length > 0.0 ? l.time / length >= *t.exitTime : true) {
                go = &t;
                break;
            }
        }
        if (!go) return;
        // Example: 1.7 s into a 2 s clip with exit time 0.75 is 0.2 s past the exit at 1.5 s. At
        // state speed 2 that leaves 0.1 s, and a next state of speed 0.5 starts at 0.05 s.
        const double past = std::max(l.time - static_cast<double>(*go->exitTime) * length, 0.0);
        const double left = state->speed != 0.0f ? past / state->speed : 0.0;
        UseTrigger(go->trigger);
        Enter(layer, go->to, 0.0, go->duration);
        state = &definition.states[static_cast<std::size_t>(l.state)];
        l.time = left * state->speed;
        if (!FireEvents(*state, 0.0, l.time)) return;
    }
}

bool Animator::FireEvents(const AnimatorState& state, double from, double to) {
    // Time that stands still or runs backwards fires nothing, and true lets the advance go on.
    if (to <= from || state.events.empty()) return true;
    const std::uint64_t mark = changes_;
    const double length = Length(state);
    if (state.loop && length > 0.0) {
        const double first = std::floor(from / length);
        const double last = std::min(std::floor(to / length), first + kMaxPassesPerAdvance);
        for (double pass = first; pass <= last; ++pass) {
            for (const AnimationEvent& event : state.events) {
                // `from` belongs to the interval and `to` does not, so two adjoining intervals do
                // not fire one event twice. With a 1 s clip and an event at 0.6, going from 0.5 to
                // 2.7 fires at 0.6, 1.6 and 2.6.
                const double at = pass * length + event.time;
                if (at < from || at >= to) continue;
                Dispatch(event.function);
                if (changes_ != mark) return false;
            }
        }
        return true;
    }
    // A clip that plays once fires an event at its very end when it gets
    // there, and never again.
    if (from >= length) return true;
    for (const AnimationEvent& event : state.events) {
        // In a 1 s clip, an event at 1.0 is not below a `to` of 1.0, so the second half lets it
        // through once the end is reached. The next interval starts at or past the end and has
        // already returned above.
        const bool passed = event.time < to || (to >= length && event.time >= length);
        if (event.time < from || !passed) continue;
        Dispatch(event.function);
        if (changes_ != mark) return false;
    }
    return true;
}

void Animator::Dispatch(const std::string& function) {
    GameObject* object = gameObject();
    if (!object) return;
    // Components only join at the end of the list (and leave at the end of
    // the frame): the ones a receiver adds, past `count`, hear nothing.
    const std::size_t count = object->components().size();
    for (std::size_t i = 0; i < count; ++i) {
        // Fetched anew on each turn, because a receiver that adds a component may move the list's
        // storage.
        Component* component = object->components()[i].get();
        auto* receiver = dynamic_cast<AnimationEventReceiver*>(component);
        if (receiver && component->isActiveAndEnabled()) receiver->OnAnimationEvent(function);
    }
}

// Looks the hierarchy up once per clip and keeps the result under the clip's address. The entry is
// made before the search, so a clip that matches no object is not searched again until Rebind.
const std::vector<Animator::Binding>& Animator::Bindings(const AnimationClip& clip) {
    auto [it, fresh] = bindings_.try_emplace(&clip);
    if (!fresh) return it->second;
    std::unordered_map<std::string, Transform*> names;
    CollectNames(transform(), names);
    for (const AnimationChannel& channel : clip.channels) {
        const auto found = names.find(channel.target);
        // A channel without a matching object is passed over and the rest of the clip still plays.
        if (found == names.end()) continue;
        Binding binding;
        binding.channel = &channel;
        binding.transform = found->second;
        if (channel.path == AnimationPath::Weights)
            binding.renderer = found->second->gameObject()->GetComponent<SkinnedMeshRenderer>();
        it->second.push_back(std::move(binding));
    }
    return it->second;
}

void Animator::Pose(const AnimatorState& state, double time, float weight) {
    if (!state.clip) return;
    const float at = ClipTime(state, time);
    for (const Binding& binding : Bindings(*state.clip)) {
        Transform* t = binding.transform.get();
        if (!t) continue;
        const AnimationChannel& channel = *binding.channel;
        // One buffer serves all channels and keeps its storage between them. The channel's width
        // has to fit its path: translation and scale read three values below, rotation four.
        sample_.resize(static_cast<std::size_t>(std::max(channel.width, 0)));
        if (sample_.empty()) continue;
        channel.Sample(at, sample_.data());
        const float* v = sample_.data();
        switch (channel.path) {
            case AnimationPath::Translation:
                t->localPosition = glm::mix(t->localPosition, glm::vec3(v[0], v[1], v[2]), weight);
                break;
            case AnimationPath::Scale:
                t->localScale = glm::mix(t->localScale, glm::vec3(v[0], v[1], v[2]), weight);
                break;
            case AnimationPath::Rotation: {
                // Samples hold x, y, z, w, while the glm constructor takes w first.
                const glm::quat q(v[3], v[0], v[1], v[2]);
                t->localRotation = weight >= 1.0f ? q : glm::slerp(t->localRotation, q, weight);
                break;
            }
            case AnimationPath::Weights: {
                SkinnedMeshRenderer* renderer = binding.renderer.get();
                if (!renderer) break;
                // The mesh may have fewer shapes than the channel has values, or more; just the
                // shared ones are touched.
                const int shapes = std::min(renderer->blendShapeCount(), channel.width);
                for (int s = 0; s < shapes; ++s) {
                    const float current = renderer->GetBlendShapeWeight(s);
                    renderer->SetBlendShapeWeight(s, current + (v[s] - current) * weight);
                }
                break;
            }
        }
    }
}

}  // namespace engine
