/*
 * Checks keyframe sampling, the controller's JSON format and the Animator that plays its states,
 * on glTF clips written by the tests themselves. The clips raise node Arm by one unit per second,
 * so an expected height is simply the clip time. AnimatorTest parses kController against that file
 * and sets up a Hero with an Arm to move and an EventLog to record events. The tests start states
 * or set triggers, step time with Frames or Advance, then compare state names, normalized time,
 * height and event counts. The asset cache and the posing switch outlive a test, so the fixture
 * resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/GltfAsset.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "tests/gltf_fixture.h"
#include "tests/world_fixture.h"

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;
using engine::Log;

namespace {

// Clips of the given lengths that each move node "Arm" up by one unit per
// second of the clip.
GlbFile ClipsFile(const std::vector<std::pair<std::string, float>>& clips) {
    GlbFile f;
    f.doc["scenes"] = nlohmann::json::array({{{"nodes", {0}}}});
    f.doc["nodes"] = nlohmann::json::array({{{"name", "Arm"}}});
    // All clips share node 0 and differ just in name and length. Two keys, height 0 at time 0 and
    // height `length` at time `length`, give the slope of one: "Lift" at 0.3 s stands at 0.3.
    for (const auto& [name, length] : clips) {
        const int times = f.AddFloats({0.0f, length}, "SCALAR", 1);
        const int values = f.AddFloats({0, 0, 0, 0, length, 0}, "VEC3", 3);
        // No interpolation is named, and glTF then takes linear.
        f.doc["animations"].push_back(
            {{"name", name},
             {"samplers", {{{"input", times}, {"output", values}}}},
             {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}});
    }
    return f;
}

// The states cover the cases the tests need: an event inside a looping clip, one at its very start
// and one at the end of a clip that plays once. "ExArm0" stands in both layers to show which one
// Play picks, and the Face states have no clip at all. Changing a time or length here shifts the
// counts and normalized times expected below.
constexpr const char* kController = R"({
  "clipsFile": "clips.glb",
  "layers": [
    {"name": "Base", "defaultState": "Idle0",
     "states": [
       {"name": "Idle0", "clip": "Idle", "loop": true},
       {"name": "ExArm0", "clip": "Lift", "loop": true, "speed": 1.0,
        "events": [{"time": 0.1, "function": "IncomeMoney"}]},
       {"name": "Start", "clip": "Lift", "events": [{"time": 0.0, "function": "Begin"}]},
       {"name": "Sad", "clip": "Sad", "loop": false},
       {"name": "Win", "clip": "Sad", "loop": false, "events": [{"time": 1.0, "function": "Done"}]},
       {"name": "Happy", "clip": "Idle"}],
     "transitions": [
       {"from": "Any", "to": "Sad", "trigger": "Sad"},
       {"from": "Idle0", "to": "Happy", "trigger": "Happy"},
       {"from": "Sad", "to": "Idle0", "exitTime": 1.0}]},
    {"name": "Face", "defaultState": "Blank",
     "states": [{"name": "Blank"}, {"name": "ExArm0"}, {"name": "Blink"}]}
  ]
})";

struct SampleCase {
    const char* name;
    engine::Interpolation interpolation;
    std::vector<float> values;  // one float per key (three for cubic)
    float time;
    float expected;
};

TEST(AnimationChannelTest, SamplesEachInterpolationAndHoldsTheEnds) {
    using engine::Interpolation;
    // Cubic keys: in-tangent, value, out-tangent; leaving 0 with slope 2.
    const std::vector<float> cubic = {0, 0, 2, 0, 1, 0};
    // The cubic case at 0.5: the later value weighs 0.5 and the first key's out-tangent 0.125, so
    // 0.5 * 1 + 0.125 * 2 = 0.75. The keys are 1 s apart, so the tangents need no scaling.
    const std::vector<SampleCase> cases = {
        {"step holds the earlier key", Interpolation::Step, {0, 1}, 0.99f, 0.0f},
        {"step reaches the later key", Interpolation::Step, {0, 1}, 1.0f, 1.0f},
        {"linear", Interpolation::Linear, {0, 1}, 0.25f, 0.25f},
        {"before the first key", Interpolation::Linear, {3, 5}, -1.0f, 3.0f},
        {"after the last key", Interpolation::Linear, {3, 5}, 9.0f, 5.0f},
        {"cubic uses its tangents", Interpolation::CubicSpline, cubic, 0.5f, 0.75f},
        {"cubic ends on its values", Interpolation::CubicSpline, cubic, 1.0f, 1.0f},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AnimationChannel channel;
        // Weights are plain floats, so a width of one can be tested without the special handling
        // that rotations get.
        channel.path = engine::AnimationPath::Weights;
        channel.interpolation = c.interpolation;
        channel.times = {0.0f, 1.0f};
        channel.values = c.values;
        channel.width = 1;
        // No case expects -1, so a Sample that writes nothing fails.
        float out = -1.0f;
        channel.Sample(c.time, &out);
        EXPECT_NEAR(out, c.expected, 1e-5f);
    }

    // Rotations take the short way round and come out of unit length.
    engine::AnimationChannel turn;
    turn.path = engine::AnimationPath::Rotation;
    turn.width = 4;
    turn.times = {0.0f, 1.0f};
    const glm::quat a = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    const glm::quat b =
        -glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));  // same turn, other sign
    turn.values = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    float q[4];
    turn.Sample(0.5f, q);
    // glm's constructor takes w first, while the channel stores x, y, z, w.
    const glm::quat mid(q[3], q[0], q[1], q[2]);
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
    // A quaternion and its negative are the same turn, so the dot product may be 1 or -1. Halfway
    // between 10 and 30 degrees is 20; the long way round would miss it.
    EXPECT_NEAR(std::abs(glm::dot(mid, glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)))),
                1.0f, 1e-5f);
}

// Counts the events it is handed.
class EventLog : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::vector<std::string> calls;
    // Optional hook that runs inside the animator's event call, so a test can change the animator
    // in the middle of a frame.
    std::function<void(std::string_view)> onEvent;

    void OnAnimationEvent(std::string_view function) override {
        // Recorded before the hook runs, so an event whose hook changes the state is still
        // counted. The text is copied into a string and doesn't depend on the view's lifetime.
        calls.emplace_back(function);
        if (onEvent) onEvent(function);
    }
    int Count(std::string_view function) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), function));
    }
};

// Whether an error line holds `part`.
bool Logged(std::string_view part) {
    for (const Log::Line& line : Log::Captured())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

class AnimatorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Clears what earlier tests loaded, so that this test's own clips.glb is read.
        engine::GltfAsset::ClearCache();
        ClipsFile({{"Idle", 1.0f}, {"Lift", 0.5f}, {"Sad", 1.0f}}).Write(dir_ / "clips.glb");
        // The clip file must already be written, since parsing resolves "clipsFile" in this
        // directory. The last argument is the name that error lines use.
        controller_ = AnimatorController::Parse(kController, dir_.path(), "hero.json");
        ASSERT_TRUE(controller_);
        hero_ = GameObject::Create("Hero");
        // The clips find what they move by name, so this child must be called "Arm" like the node
        // in the file.
        arm_ = GameObject::Create("Arm", hero_->transform())->transform();
        animator_ = hero_->AddComponent<Animator>();
        animator_->controller = controller_;
        events_ = hero_->AddComponent<EventLog>();
    }
    void TearDown() override {
        // Posing is a static switch for all animators. It is put back here so that a test that
        // turned it off can't affect the next one, even when it fails halfway.
        Animator::SetPosing(true);
        engine::GltfAsset::ClearCache();
        WorldTest::TearDown();
    }

    TempDir dir_;
    std::shared_ptr<const AnimatorController> controller_;
    GameObject* hero_ = nullptr;
    engine::Transform* arm_ = nullptr;
    Animator* animator_ = nullptr;
    EventLog* events_ = nullptr;
};

TEST_F(AnimatorTest, ControllerReadsTheFormatAndReportsFaults) {
    // SetUp has already parsed the good controller; it must not have logged a complaint.
    EXPECT_FALSE(Logged("animator controller"));
    ASSERT_EQ(controller_->layers.size(), 2u);
    const engine::AnimatorLayer& base = controller_->layers[0];
    EXPECT_EQ(base.name, "Base");
    EXPECT_EQ(base.states[static_cast<std::size_t>(base.defaultState)].name, "Idle0");
    const engine::AnimatorState& lift =
        base.states[static_cast<std::size_t>(base.FindState("ExArm0"))];
    ASSERT_TRUE(lift.clip);
    EXPECT_FLOAT_EQ(lift.clip->length, 0.5f);
    ASSERT_EQ(lift.events.size(), 1u);
    EXPECT_EQ(lift.events[0].function, "IncomeMoney");
    ASSERT_EQ(base.transitions.size(), 3u);
    EXPECT_EQ(base.transitions[0].from, engine::AnimatorTransition::kAnyState);
    EXPECT_EQ(base.transitions[2].exitTime, 1.0f);
    EXPECT_FALSE(base.states[static_cast<std::size_t>(base.FindState("Sad"))].loop);

    // One fault of each kind in a single controller: a missing clip, an event without a function,
    // an unknown default state, a transition to an unknown state and one that nothing could ever
    // set off.
    const auto broken = AnimatorController::Parse(R"({"clipsFile": "clips.glb", "layers": [
        {"name": "Base", "defaultState": "Nope",
         "states": [{"name": "A", "clip": "Missing"},
                    {"name": "B", "events": [{"time": 0.5}]}],
         "transitions": [{"from": "A", "to": "C", "trigger": "Go"},
                         {"from": "A", "to": "B"}]}]})",
                                                  dir_.path(), "broken.json");
    ASSERT_TRUE(broken);
    for (const char* line : {
             "animator controller broken.json layer Base state A plays clip \"Missing\"",
             "animator controller broken.json layer Base state B has an event without a function",
             "animator controller broken.json layer Base starts in state \"Nope\"",
             "animator controller broken.json layer Base transition A -> C names a state",
             "animator controller broken.json layer Base transition A -> B has no trigger and no "
             "exit time",
         })
        EXPECT_TRUE(Logged(line)) << line;
    // Faults don't reject the controller. Both bad transitions are dropped and the unknown default
    // state becomes state 0, so the rest can still play.
    EXPECT_EQ(broken->layers[0].transitions.size(), 0u);
    EXPECT_EQ(broken->layers[0].defaultState, 0);

    // Text that isn't JSON, or a file that can't be read, gives null instead of a partial
    // controller.
    EXPECT_FALSE(AnimatorController::Parse("{not json", dir_.path(), "bad.json"));
    EXPECT_TRUE(Log::Contains("animator controller bad.json is not valid JSON"));
    EXPECT_FALSE(AnimatorController::Load(dir_ / "none.json", dir_.path()));
    EXPECT_TRUE(
        Log::Contains("animator controller " + (dir_ / "none.json").string() + " cannot be read"));
}

TEST_F(AnimatorTest, PlayRestartsOnTheFirstLayerThatHasTheState) {
    EXPECT_EQ(animator_->GetCurrentStateName(0), "Idle0");
    EXPECT_EQ(animator_->GetCurrentStateName(1), "Blank");
    animator_->Play("ExArm0");
    Frames(18);  // 0.3 s: the event at 0.1 has passed once
    EXPECT_EQ(events_->Count("IncomeMoney"), 1);
    // 0.3 s of the 0.5 s lift is 0.6; normalized time is a share of the clip, not seconds.
    EXPECT_NEAR(animator_->GetNormalizedTime(0), 0.6f, 1e-4f);
    EXPECT_NEAR(arm_->localPosition.y, 0.3f, 1e-4f);

    // Playing the state that already runs starts it over at 0, so its event comes round again: the
    // count goes to 2 after another 0.15 s.
    animator_->Play("ExArm0");
    EXPECT_EQ(animator_->GetNormalizedTime(0), 0.0f);
    Frames(9);  // 0.15 s into the restarted run
    EXPECT_EQ(events_->Count("IncomeMoney"), 2);
    EXPECT_EQ(animator_->GetCurrentStateName(1), "Blank");  // only the first layer with it

    // Just the Face layer has "Blink", so Base must go on undisturbed.
    animator_->Play("Blink");
    EXPECT_EQ(animator_->GetCurrentStateName(1), "Blink");
    EXPECT_EQ(animator_->GetCurrentStateName(0), "ExArm0");
    animator_->Play("Missing");
    EXPECT_TRUE(Log::Contains("animator on Hero has no state Missing"));
}

TEST_F(AnimatorTest, TriggersTakeTheirTransitionOnceAndWaitUntilOneWantsThem) {
    animator_->Play("ExArm0");
    animator_->SetTrigger("Sad");
    Frames(1);
    EXPECT_EQ(animator_->GetCurrentStateName(), "Sad");
    EXPECT_TRUE(animator_->IsInTransition());  // a short crossfade
    // 13 frames, about 0.22 s, since the trigger was taken: the crossfade is over by then.
    Frames(12);
    EXPECT_FALSE(animator_->IsInTransition());
    // Used up: Sad is not restarted.
    EXPECT_NEAR(animator_->GetNormalizedTime(), 13.0f / 60.0f, 1e-4f);

    // "Happy" only leaves Idle0, so it waits while Sad plays out.
    animator_->SetTrigger("Happy");
    // 43 frames into the 60 of "Sad", so its exit hasn't come and the trigger is still waiting.
    Frames(30);
    EXPECT_EQ(animator_->GetCurrentStateName(), "Sad");
    Frames(30);  // Sad ends and hands over to Idle0, which takes the trigger
    EXPECT_EQ(animator_->GetCurrentStateName(), "Happy");

    // A trigger set and reset before a frame runs must leave nothing behind; otherwise Idle0 would
    // go straight to "Happy".
    animator_->SetTrigger("Happy");
    animator_->ResetTrigger("Happy");
    animator_->Play("Idle0");
    Frames(2);
    EXPECT_EQ(animator_->GetCurrentStateName(), "Idle0");
}

TEST_F(AnimatorTest, ExitTimeHandsOnTheRestOfTheFrame) {
    animator_->Play("Sad");
    animator_->Advance(0.9f);
    EXPECT_EQ(animator_->GetCurrentStateName(), "Sad");
    animator_->Advance(0.25f);
    EXPECT_EQ(animator_->GetCurrentStateName(), "Idle0");
    // 0.9 + 0.25 = 1.15 s, so "Sad" ends with 0.15 s left over. Idle0 starts with that rest, not
    // at 0; its clip is 1 s long, which makes 0.15.
    EXPECT_NEAR(animator_->GetNormalizedTime(), 0.15f, 1e-5f);
}

struct EventCase {
    const char* name;
    const char* state;
    float speed;
    int frames;
    float dt;
    const char* function;
    int expected;
};

// Income is paid per event: every pass of an event's time fires it once, also
// several passes in one long frame, and a stopped animator pays nothing.
TEST_F(AnimatorTest, EveryPassFiresOnce) {
    // Expected counts follow from clip time, which is frames * dt * speed. Tapping: 12 / 60 * 5 =
    // 1 s, two runs of the 0.5 s lift and two payments. The long frame of 1.5 s holds three runs.
    // "Win" gets 2 s for its 1 s clip, yet its end event comes once because the clip doesn't loop.
    const std::vector<EventCase> cases = {
        {"one run at 60 fps", "ExArm0", 1.0f, 30, 1.0f / 60.0f, "IncomeMoney", 1},
        {"two runs at 60 fps", "ExArm0", 1.0f, 60, 1.0f / 60.0f, "IncomeMoney", 2},
        {"three runs in one long frame", "ExArm0", 1.0f, 1, 1.5f, "IncomeMoney", 3},
        {"tapping speed", "ExArm0", 5.0f, 12, 1.0f / 60.0f, "IncomeMoney", 2},
        {"speed 0", "ExArm0", 0.0f, 120, 1.0f / 60.0f, "IncomeMoney", 0},
        {"event at the start", "Start", 1.0f, 1, 1.0f / 60.0f, "Begin", 1},
        {"end of a clip that plays once", "Win", 1.0f, 120, 1.0f / 60.0f, "Done", 1},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one animator and one log, so calls, speed and state are all set afresh
        // before each.
        events_->calls.clear();
        animator_->speed = c.speed;
        animator_->Play(c.state);
        Frames(c.frames, c.dt);
        EXPECT_EQ(events_->Count(c.function), c.expected);
    }
}

TEST_F(AnimatorTest, EventsReachEnabledReceiversAndStopWhenTheStateChanges) {
    // Two receivers that must stay silent: a disabled one on the animator's own object and an
    // enabled one on a child.
    EventLog* off = hero_->AddComponent<EventLog>();
    off->SetEnabled(false);
    GameObject* child = GameObject::Create("Child", hero_->transform());
    EventLog* elsewhere = child->AddComponent<EventLog>();
    // A receiver that changes the state ends that frame's passes.
    events_->onEvent = [this](std::string_view) { animator_->Play("Idle0"); };
    animator_->Play("ExArm0");
    // 1.5 s would pass the event three times; the hook's Play during the first pass drops the
    // other two.
    animator_->Advance(1.5f);
    EXPECT_EQ(events_->Count("IncomeMoney"), 1);
    EXPECT_TRUE(off->calls.empty());
    EXPECT_TRUE(elsewhere->calls.empty());
    EXPECT_EQ(animator_->GetCurrentStateName(), "Idle0");
}

TEST_F(AnimatorTest, ClipsMoveObjectsByNameAtTheAnimatorsSpeed) {
    animator_->Play("ExArm0");
    animator_->speed = 2.0f;
    Frames(6);  // 0.1 s at double speed
    EXPECT_NEAR(arm_->localPosition.y, 0.2f, 1e-4f);

    EXPECT_EQ(events_->Count("IncomeMoney"), 1);

    animator_->SetEnabled(false);
    Frames(6);
    EXPECT_NEAR(arm_->localPosition.y, 0.2f, 1e-4f);
    // Enabling resumes where the clip stopped: 0.2 s before the pause plus 0.2 s after it give
    // 0.4. A restart would show 0.2 and fire the event a second time.
    animator_->SetEnabled(true);
    Frames(6);
    EXPECT_NEAR(arm_->localPosition.y, 0.4f, 1e-4f);
    EXPECT_EQ(events_->Count("IncomeMoney"), 1);
}

// A run nobody watches leaves the objects unposed, while the clip's time,
// its events and its exits go on as they would: the next posed frame takes
// up the pose of that time.
TEST_F(AnimatorTest, UnposedAnimatorsKeepTheirTimeAndEvents) {
    Animator::SetPosing(false);
    animator_->Play("ExArm0");
    animator_->speed = 2.0f;
    Frames(6);
    // The arm hasn't moved, though the event fired and 0.2 s of clip time went by.
    EXPECT_EQ(arm_->localPosition.y, 0.0f);
    EXPECT_EQ(events_->Count("IncomeMoney"), 1);
    EXPECT_NEAR(animator_->GetNormalizedTime(), 0.4f, 1e-5f);  // 0.2 s of the 0.5 s lift
    Animator::SetPosing(true);
    Frames(6);
    // 0.4 includes the 0.2 s that passed unposed; a pose that started on switching back would
    // reach just 0.2.
    EXPECT_NEAR(arm_->localPosition.y, 0.4f, 1e-4f);
}

// A character from a glTF file: rotation and blend-shape weight channels
// reach its joint and its skinned mesh.
TEST_F(AnimatorTest, ImportedClipPosesJointsAndBlendShapes) {
    SkinnedStrip().Write(dir_ / "strip.glb");
    // The layer names no default state and Play isn't called, so the clip runs from the layer's
    // first state.
    const auto controller = AnimatorController::Parse(
        R"({"clipsFile": "strip.glb", "layers": [{"states": [{"name": "Bend", "clip": "Bend"}]}]})",
        dir_.path(), "strip.json");
    ASSERT_TRUE(controller);
    const auto asset = engine::GltfAsset::Load(dir_ / "strip.glb");
    ASSERT_TRUE(asset);
    GameObject* character = engine::Instantiate(asset->Template());
    Animator* animator = character->AddComponent<Animator>();
    animator->controller = controller;
    auto* body = character->transform()
                     ->Find("Character/Body")
                     ->gameObject()
                     ->GetComponent<engine::SkinnedMeshRenderer>();
    engine::Transform* tip = character->transform()->Find("Character/Root/Tip");

    animator->Advance(0.25f);
    EXPECT_EQ(body->GetBlendShapeWeight(0), 0.0f);
    const glm::quat quarter = glm::angleAxis(glm::radians(-22.5f), glm::vec3(0, 0, 1));
    // The turn is compared by the size of the dot product, because either sign of the quaternion
    // is the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(tip->localRotation, quarter)), 1.0f, 1e-5f);
    // Advance adds to the time already played, so this reaches 0.75 s, where the blend shape that
    // was still at 0 has come fully to 100.
    animator->Advance(0.5f);
    EXPECT_EQ(body->GetBlendShapeWeight(0), 100.0f);
}

}  // namespace
