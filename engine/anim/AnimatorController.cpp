/*
 * Turns JSON text into a controller that Animator can run by index. Load reads the file and passes
 * its text to Parse, which hands it to a ControllerReader that works down from the root to layers,
 * then states, then transitions. The clips file is loaded before any state and a layer's states
 * before its transitions, because later parts refer to earlier ones by name. A faulty part is
 * logged and dropped while reading goes on; text that is not a JSON object, or that gives no
 * usable layer, yields null.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Reserved as a transition source, which is why ReadState refuses a state of this name.
constexpr const char* kAny = "Any";

// Serves a single document: clips_ borrows from the asset that the controller being built owns.
class ControllerReader {
public:
    ControllerReader(std::string source, std::filesystem::path assetDir)
        : source_(std::move(source)), assetDir_(std::move(assetDir)) {}

    std::shared_ptr<const AnimatorController> Read(std::string_view text) {
        // With exceptions switched off, a syntax error comes back as a discarded value instead of
        // being thrown.
        const json root = json::parse(text.begin(), text.end(), nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            Error("is not valid JSON");
            return nullptr;
        }
        auto controller = std::make_shared<AnimatorController>();
        // The clips file is optional. If it is absent or fails to load, states that name a clip
        // are reported one by one but still kept.
        if (const json* file = Member(root, "clipsFile"); file && file->is_string()) {
            controller->clipsAsset = GltfAsset::Load(assetDir_ / file->get<std::string>());
        }
        clips_ = controller->clipsAsset.get();
        const json* layers = Member(root, "layers");
        if (!layers || !layers->is_array() || layers->empty()) {
            Error("has no layers");
            return nullptr;
        }
        for (const json& layer : *layers) ReadLayer(layer, *controller);
        // ReadLayer has logged a reason for each layer it dropped, so no further error line is
        // needed.
        if (controller->layers.empty()) return nullptr;
        return controller;
    }

private:
    void Error(const std::string& reason) const {
        Log::Error("animator controller " + source_ + " " + reason);
    }

    // Gives null for a missing key and for a value that is not an object, so a stray number in a
    // list reads as an entry with nothing in it and fails the ordinary checks.
    static const json* Member(const json& object, const char* key) {
        if (!object.is_object()) return nullptr;
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
    // A value of the wrong type reads as empty, the same as a missing one.
    static std::string Text(const json& object, const char* key) {
        const json* v = Member(object, key);
        return v && v->is_string() ? v->get<std::string>() : std::string();
    }
    static std::optional<float> Number(const json& object, const char* key) {
        const json* v = Member(object, key);
        if (!v || !v->is_number()) return std::nullopt;
        const float f = v->get<float>();
        // A number too large for a float, such as 1e300, becomes infinite and counts as missing,
        // so it cannot spread into times and speeds.
        return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
    }

    void ReadLayer(const json& src, AnimatorController& controller) {
        AnimatorLayer layer;
        layer.name = Text(src, "name");
        // Counts the layers kept so far, so the number matches the index the layer will have.
        if (layer.name.empty()) layer.name = "Layer" + std::to_string(controller.layers.size());
        const std::string where = "layer " + layer.name;
        const json* states = Member(src, "states");
        if (!states || !states->is_array()) {
            Error(where + " has no states; it is left out");
            return;
        }
        for (const json& state : *states) ReadState(state, where, layer);
        if (layer.states.empty()) {
            Error(where + " has no usable states; it is left out");
            return;
        }
        const std::string defaultState = Text(src, "defaultState");
        // FindState gives -1 for an unknown or missing name and max turns that into the first
        // state. Leaving the name out is allowed and goes unreported; a wrong name gets the
        // message below.
        layer.defaultState = std::max(layer.FindState(defaultState), 0);
        if (!defaultState.empty() && layer.FindState(defaultState) < 0)
            Error(where + " starts in state \"" + defaultState +
                  "\", which it does not have; it starts in \"" + layer.states.front().name + "\"");
        if (const json* transitions = Member(src, "transitions");
            transitions && transitions->is_array())
            for (const json& t : *transitions) ReadTransition(t, where, layer);
        controller.layers.push_back(std::move(layer));
    }

    void ReadState(const json& src, const std::string& where, AnimatorLayer& layer) {
        AnimatorState state;
        state.name = Text(src, "name");
        // Names must be unique because transitions and Play find states by name and stop at the
        // first match. Of two states with one name the first is kept.
        if (state.name.empty() || state.name == kAny || layer.FindState(state.name) >= 0) {
            Error(where + " has a state without a name of its own; it is left out");
            return;
        }
        const std::string stateWhere = where + " state " + state.name;
        const std::string clip = Text(src, "clip");
        if (!clip.empty()) {
            state.clip = clips_ ? clips_->FindClip(clip) : nullptr;
            if (!state.clip)
                Error(stateWhere + " plays clip \"" + clip + "\", which " +
                      (clips_ ? clips_->path().string() + " does not have" : "has no clips file") +
                      "; it holds still");
        }
        if (const json* loop = Member(src, "loop"); loop && loop->is_boolean())
            state.loop = loop->get<bool>();
        // Zero and negative speeds are accepted as they stand.
        state.speed = Number(src, "speed").value_or(1.0f);
        // Has to agree with Length in Animator.cpp, which also gives a state without a clip one
        // second.
        const float length = state.clip ? state.clip->length : 1.0f;
        if (const json* events = Member(src, "events"); events && events->is_array()) {
            for (const json& e : *events) {
                AnimationEvent event;
                event.function = Text(e, "function");
                const std::optional<float> time = Number(e, "time");
                if (event.function.empty() || !time || *time < 0.0f) {
                    Error(stateWhere + " has an event without a function or time; it is left out");
                    continue;
                }
                if (*time > length) {
                    Error(stateWhere + " has event " + event.function + " at " +
                          std::to_string(*time) + " s, past the clip's end; it fires at the end");
                }
                // An event at 1.5 s on a 1.2 s clip moves to 1.2 s.
                event.time = std::min(*time, length);
                state.events.push_back(std::move(event));
            }
            // Sorting stably keeps events of equal time in file order, and that is the order in
            // which they are sent.
            std::stable_sort(
                state.events.begin(), state.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        layer.states.push_back(std::move(state));
    }

    void ReadTransition(const json& src, const std::string& where, AnimatorLayer& layer) {
        AnimatorTransition t;
        const std::string from = Text(src, "from");
        const std::string to = Text(src, "to");
        const std::string what = where + " transition " + from + " -> " + to;
        t.from = from == kAny ? AnimatorTransition::kAnyState : layer.FindState(from);
        t.to = layer.FindState(to);
        // FindState's -1 for an unknown name is the same number as kAnyState, so the text has to
        // be checked as well. Without that, a misspelt source state would become a transition from
        // any state.
        if ((from != kAny && t.from < 0) || t.to < 0) {
            Error(what + " names a state the layer does not have; it is left out");
            return;
        }
        t.trigger = Text(src, "trigger");
        t.exitTime = Number(src, "exitTime");
        // A negative duration becomes 0, which is a cut without a fade; leaving it out keeps the
        // default of the struct.
        if (const std::optional<float> duration = Number(src, "duration"))
            t.duration = std::max(*duration, 0.0f);
        // These would not be taken by Animator: it considers any-state transitions just when they
        // have a trigger, and its exit loop wants both an exit time and a definite source state.
        if (t.trigger.empty() && (!t.exitTime || t.from == AnimatorTransition::kAnyState)) {
            Error(what + " has no trigger" + (t.exitTime ? "" : " and no exit time") +
                  "; it is left out");
            return;
        }
        layer.transitions.push_back(std::move(t));
    }

    std::string source_;
    std::filesystem::path assetDir_;
    const GltfAsset* clips_ = nullptr;
};

}  // namespace

// The index returned is the one that transitions and the animator's layer state store, so the
// order of `states` must not change once transitions are read.
int AnimatorLayer::FindState(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(
    const std::filesystem::path& file, const std::filesystem::path& assetDir) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("animator controller " + file.string() + " cannot be read");
        return nullptr;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and Parse then reports it as invalid JSON.
    text << in.rdbuf();
    return Parse(text.str(), assetDir, file.string());
}

// The result keeps no reference to the text or the reader, so the caller may drop the text right
// away.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(
    std::string_view json, const std::filesystem::path& assetDir, const std::string& source) {
    return ControllerReader(source, assetDir).Read(json);
}

}  // namespace engine
