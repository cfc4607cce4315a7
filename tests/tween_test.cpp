/*
 * Steps a test world frame by frame and checks the numbers that running tweens write. Most cases
 * tween a Box made by the fixture: its value shows where the tween stands, and its write count
 * shows whether the tween still runs. Frames(n) moves time by n frames of 1/60 s unless a frame
 * time is given, so the frame counts below are durations times 60. The later cases drive a
 * Transform through the shortcuts for moving, scaling, turning, following a path and shaking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "tests/world_fixture.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Time;
using engine::Transform;
using engine::Tween;
using engine::Tweens;
using engine::World;

namespace {

// A component with one tweened number that counts its writes.
class Box : public engine::Component {
public:
    float value = 0.0f;
    // Goes up on each setter call, so an unchanged count proves that nothing was written, even
    // where a repeated write of the same value would not show.
    int writes = 0;
};

class TweenTest : public WorldTest {
protected:
    // The box is made after the scene is loaded. A test that resets the world has to repeat both
    // steps in this order before it can tween again.
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
        box = GameObject::Create("box")->AddComponent<Box>();
    }

    // The box is passed as the tween's target as well as captured by the lambdas: the target is
    // what Tweens::Kill(box) and IsTweening(box) look up. The lambdas hold a bare pointer, so the
    // tween must stop calling them once the box is destroyed.
    static Tween FloatTween(Box* b, float end, float duration) {
        return Tweens::To<float>(
            b, [b] { return b->value; },
            [b](float v) {
                b->value = v;
                ++b->writes;
            },
            end, duration);
    }

    // The angle in degrees between two rotations.
    static float AngleBetween(const glm::quat& a, const glm::quat& b) {
        // inverse(a) * b is the turn that leads from a to b, so one number covers a difference
        // about any axis.
        return glm::degrees(glm::angle(glm::inverse(a) * b));
    }

    // Belongs to its GameObject, not to the fixture. After a World::Reset or once its object is
    // destroyed, it must not be read.
    Box* box = nullptr;
};

// The ends must be exact, since a tween's last value rests on them, while the middle may differ by
// rounding.
TEST(EaseTest, CurvesMatchTheirKnownValues) {
    struct Case {
        Ease ease;
        float half;  // value at t = 0.5
    };
    // In and Out of one family mirror each other, so their halves add up to 1, as 0.125 and 0.875
    // for cubic. The InOut curves pass through 0.5. The Back and Elastic curves leave the range 0
    // to 1 on purpose, so results must not be clamped.
    const Case cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289322f},   {Ease::OutSine, 0.70710678f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397460f},   {Ease::OutCirc, 0.86602540f},
        {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(engine::Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(engine::Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.half, 1e-5f);
    }
    // Off-centre points of the halves that are not plain mirror images.
    EXPECT_NEAR(engine::Evaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
    // Lies on the first bounce: 7.5625 x 0.25 squared = 0.47265625.
    EXPECT_NEAR(engine::Evaluate(Ease::OutBounce, 0.25f), 0.47265625f, 1e-6f);
    // Not half of InBack's -0.0877 at its middle, which would be -0.0438: the combined curve uses
    // a larger overshoot.
    EXPECT_NEAR(engine::Evaluate(Ease::InOutBack, 0.25f), -0.0996818f, 1e-5f);
}

TEST_F(TweenTest, EndsExactlyInTheFrameItsDurationIsReachedAndCompletesOnce) {
    // Float frame times summed over these durations land a hair short
    // (0.02 s frames) or long (1/60 s frames) of the duration.
    struct Case {
        float duration;
        float dt;
        // The frame in which the end is due, duration / dt: 0.7 s at 1/60 s gives 42.
        int frames;
    };
    const Case cases[] = {{0.5f, 1.0f / 60, 30}, {0.6f, 1.0f / 60, 36}, {0.7f, 1.0f / 60, 42},
                          {0.1f, 1.0f / 60, 6},  {0.5f, 0.02f, 25},     {1.0f, 0.02f, 50}};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.dt);
        // With a start other than 0, start plus difference need not round back to 0.7f, so the
        // exact check below asks for the given end value itself.
        box->value = 0.1f;
        int completions = 0;
        Tween t = FloatTween(box, 0.7f, c.duration).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
        });
        // One frame early the tween must still be short of its end: a tolerance for summed frame
        // times may not be so wide that it finishes a frame too soon.
        Frames(c.frames - 1, c.dt);
        EXPECT_LT(box->value, 0.7f);
        EXPECT_TRUE(t.IsActive());
        Frames(1, c.dt);
        EXPECT_EQ(box->value, 0.7f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.IsActive());
        const int writes = box->writes;
        Frames(3, c.dt);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(box->writes, writes);
    }
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseZeroDurationAndOvershootingFrames) {
    // Out-quad at half time is 1 - 0.5 x 0.5 = 0.75; a linear default would give 0.5.
    FloatTween(box, 1.0f, 1.0f);
    Frames(30);
    EXPECT_NEAR(box->value, 0.75f, 1e-5f) << "out-quad when no ease is named";

    box->value = 3.0f;
    bool done = false;
    // The first tween is only halfway and still writes to the same box. The 2.0 stands because the
    // tween made later writes later in the frame.
    FloatTween(box, 2.0f, 0.0f).OnComplete([&] { done = true; });
    Frames(1);
    EXPECT_EQ(box->value, 2.0f);
    EXPECT_TRUE(done);

    // One long frame past the end writes the end, not an extrapolation.
    FloatTween(box, 5.0f, 0.5f).SetEase(Ease::OutBack);
    // The first step stops short of the 0.5 s, the second reaches 0.8 s. The tween from the top of
    // the test passes its 1 s in these steps too, which is why none is left active.
    World::Step(0.4f);
    World::Step(0.4f);
    EXPECT_EQ(box->value, 5.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ZeroLengthSetThenSlideStartsFromTheSetValue) {
    // A jump and a slide made in the same frame: the slide reads its start
    // after the jump has been written.
    box->value = 7.0f;
    FloatTween(box, -1.0f, 0.0f);
    // Halfway from -1 to 1 is 0 after 15 frames. Had the slide read its start when it was made, it
    // would run from 7 and stand at 4.
    FloatTween(box, 1.0f, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(box->value, 0.0f, 1e-5f);
}

TEST_F(TweenTest, DelayWaitsThenStartsFromTheValueAtThatTime) {
    bool done = false;
    FloatTween(box, 1.0f, 0.4f).SetEase(Ease::Linear).SetDelay(1.0f).OnComplete([&] {
        done = true;
    });
    Frames(30);
    box->value = 0.5f;  // changed while the tween waits
    Frames(29);
    // A waiting tween may not write at all, or it would overwrite the 0.5 set from outside.
    EXPECT_EQ(box->writes, 0);
    Frames(1);  // 1.0 s
    EXPECT_NEAR(box->value, 0.5f, 1e-4f);
    Frames(12);  // 1.2 s: halfway from 0.5
    EXPECT_NEAR(box->value, 0.75f, 1e-4f);
    Frames(11);
    EXPECT_FALSE(done);
    Frames(1);  // 1.4 s
    EXPECT_TRUE(done);
    EXPECT_EQ(box->value, 1.0f);
}

// The same two loops run side by side: the ping-pong goes 0, 1, 0 and the restart 0, 1, 0, 1.
// Completion is reported once after the last loop, not at the end of each.
TEST_F(TweenTest, LoopsRestartOrPingPong) {
    Box* other = GameObject::Create("other")->AddComponent<Box>();
    int yoyoDone = 0, restartDone = 0;
    FloatTween(box, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++yoyoDone;
    });
    FloatTween(other, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Restart)
        .OnComplete([&] { ++restartDone; });
    Frames(30);
    EXPECT_NEAR(box->value, 1.0f, 1e-5f);  // the turn
    // 40 frames are 1/6 s past the turn, a third of the 0.5 s loop. The ping-pong has come back to
    // 1 - 1/3, the restart has climbed to 1/3.
    Frames(10);                            // 2/3 s: a third into the second loop
    EXPECT_NEAR(box->value, 2.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(other->value, 1.0f / 3.0f, 1e-4f);
    Frames(20);
    EXPECT_EQ(box->value, 0.0f) << "a ping-pong of two loops ends where it began";
    EXPECT_EQ(other->value, 1.0f);
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_EQ(restartDone, 1);
}

TEST_F(TweenTest, EndlessLoopsKeepOvershootAndRunUntilKilled) {
    bool completed = false;
    Tween t = FloatTween(box, 1.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Restart)
                  .OnComplete([&] { completed = true; });
    // The third step crosses the loop's end by 0.1 s, which must carry over: 0.1 / 0.5 = 0.2.
    // Dropping it would leave the box at 0.
    World::Step(0.2f);
    World::Step(0.2f);
    World::Step(0.2f);  // 0.6 s: 0.1 s into the second loop
    EXPECT_NEAR(box->value, 0.2f, 1e-5f);
    Frames(600);
    EXPECT_TRUE(t.IsActive());
    // 0.6 s and 600 frames make 10.6 s, that is 21 full loops of 0.5 s and a part of the next.
    EXPECT_EQ(t.CompletedLoops(), 21);
    t.Kill();
    const int writes = box->writes;
    Frames(5);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(box->writes, writes);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    Box* other = GameObject::Create("other")->AddComponent<Box>();
    bool completed = false;
    FloatTween(box, 1.0f, 1.0f).OnComplete([&] { completed = true; });
    // Still in its delay when the kill comes, yet it counts as one of the two tweens killed.
    FloatTween(box, 1.0f, 1.0f).SetDelay(0.5f);
    FloatTween(other, 1.0f, 1.0f);
    Frames(10);
    const float frozen = box->value;
    const int writes = box->writes;
    EXPECT_EQ(Tweens::Kill(box), 2);
    EXPECT_FALSE(Tweens::IsTweening(box));
    EXPECT_TRUE(Tweens::IsTweening(other));
    // 100 frames in all take the other box past its 1 s, so its tween has ended normally, while
    // the killed ones would have shown a write or a completion by now.
    Frames(90);
    EXPECT_EQ(box->value, frozen);
    EXPECT_EQ(box->writes, writes);
    EXPECT_FALSE(completed);
    EXPECT_EQ(other->value, 1.0f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
    int completions = 0;
    // Not started yet (still in its delay), and looping: both end on their
    // final value.
    FloatTween(box, 4.0f, 1.0f).SetDelay(2.0f).OnComplete([&] { ++completions; });
    Frames(3);
    EXPECT_EQ(Tweens::Kill(box, true), 1);
    EXPECT_EQ(box->value, 4.0f);
    EXPECT_EQ(completions, 1);

    // Starts from the 4 left by the kill above. Four legs, 4 to 9 and back twice, finish at 4,
    // though the box has already moved off it when Complete is called.
    Tween yoyo = FloatTween(box, 9.0f, 1.0f).SetLoops(4, LoopType::Yoyo);
    Frames(3);
    yoyo.Complete();
    EXPECT_EQ(box->value, 4.0f) << "an even ping-pong ends at its start";
    Frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenSilently) {
    bool completed = false, updated = false;
    Tween t = FloatTween(box, 1.0f, 1.0f);
    Transform* moved = GameObject::Create("moved")->transform();
    engine::DoLocalMove(moved, glm::vec3(1.0f), 1.0f).OnUpdate([&] { updated = true; });
    t.OnComplete([&] { completed = true; });
    Frames(5);
    World::Destroy(box->gameObject());
    World::Destroy(moved->gameObject());
    Frames(1);  // the objects go at the end of this frame
    // Destroying takes effect at the end of a frame, so an update during that frame is allowed.
    // The flag is cleared to catch later ones.
    updated = false;
    Frames(120);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updated);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// Both tweens are at 0.5 s when time stops. The unscaled one finishes in the frozen 30 frames; the
// scaled one needs 60 more at half speed for its remaining 0.5 s.
TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    Box* realtime = GameObject::Create("realtime")->AddComponent<Box>();
    FloatTween(box, 1.0f, 1.0f).SetEase(Ease::Linear);
    FloatTween(realtime, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled();
    Frames(30);
    Time::timeScale = 0.0f;
    Frames(30);
    EXPECT_NEAR(box->value, 0.5f, 1e-4f);
    EXPECT_EQ(realtime->value, 1.0f);
    Time::timeScale = 0.5f;
    Frames(60);
    EXPECT_EQ(box->value, 1.0f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = FloatTween(box, 1.0f, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Frames(60);
    EXPECT_NEAR(box->value, 0.5f, 1e-4f);
    // The 60 paused frames do not count: 30 before and 30 after the pause fill the 1 s.
    t.Play();
    Frames(29);
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_EQ(box->value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    // A swing that starts the next swing when it completes, for ever.
    int swings = 0;
    // Needs a named std::function, since the lambda refers to itself. It and the counter are
    // locals held by reference, so the last swing has to be killed before the test returns.
    std::function<void()> swing = [&] {
        ++swings;
        FloatTween(box, swings % 2 ? 1.0f : 0.0f, 0.25f).OnComplete(swing);
    };
    swing();
    Frames(60);
    // Four swings of 15 frames each fill the 60 frames: each next swing first
    // moves in the frame after the last one ended. The fifth has just begun.
    EXPECT_EQ(swings, 5);
    EXPECT_EQ(box->value, 0.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);

    // A tween that kills everything on its target, itself included, mid-step.
    Box* other = GameObject::Create("other")->AddComponent<Box>();
    int updates = 0;
    // The kill hits the tween whose callback is running and the fifth swing of the other box, so
    // the list of tweens changes while it is being stepped.
    FloatTween(other, 1.0f, 1.0f).OnUpdate([&] {
        ++updates;
        Tweens::Kill(other);
        Tweens::Kill(box);
    });
    Frames(5);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);

    // An update callback that hands over to another on its first call.
    int first = 0, second = 0;
    Tween handover = FloatTween(other, 0.0f, 1.0f);
    // The callback replaces itself during its own call. The new one takes over from the next
    // frame: one call, then three in the remaining frames.
    handover.OnUpdate([&] {
        ++first;
        handover.OnUpdate([&] { ++second; });
    });
    Frames(4);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
}

TEST_F(TweenTest, ResetWorldDropsTweensAndNewOnesStillRun) {
    Tween old = FloatTween(box, 1.0f, 1.0f);
    Frames(2);
    // Takes the old box with it. The handle remains usable and answers that its tween is gone.
    World::Reset();
    EXPECT_FALSE(old.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    LoadEmptyMainScene();
    Box* fresh = GameObject::Create("fresh")->AddComponent<Box>();
    FloatTween(fresh, 2.0f, 0.5f);
    Frames(30);
    EXPECT_EQ(fresh->value, 2.0f);
}

TEST_F(TweenTest, TransformShortcutsMoveScaleAndTurnTheShortWay) {
    Transform* t = GameObject::Create("t")->transform();
    t->localPosition = glm::vec3(1, 2, 3);
    // Relative: (0, 5, 0) is added to the start, which gives (1, 7, 3).
    engine::DoLocalMove(t, glm::vec3(0, 5, 0), 0.5f).SetRelative();
    engine::DoScale(t, 2.0f, 0.5f);
    t->SetLocalEulerAngles(glm::vec3(0, 0, 73));
    engine::DoLocalRotate(t, glm::vec3(0, 0, -73), 1.0f).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_EQ(t->localPosition, glm::vec3(1, 7, 3));
    EXPECT_EQ(t->localScale, glm::vec3(2.0f));
    EXPECT_LT(AngleBetween(t->localRotation, glm::quat(1, 0, 0, 0)), 0.01f)
        << "a swing from 73 to -73 passes through 0";
    Frames(30);
    EXPECT_LT(AngleBetween(t->localRotation, Transform::EulerToQuat(glm::vec3(0, 0, -73))), 1e-3f);
}

TEST_F(TweenTest, PathsRunAtEvenSpeedThroughEveryPoint) {
    // The object already stands on the first point of the list, so that point adds no length and
    // the path is 4 long.
    Transform* t = GameObject::Create("t")->transform();
    // Linear: segments of length 1 and 3, so a quarter of the time reaches the corner.
    engine::DoPath(t, {glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(1, 3, 0)}, 1.0f,
                   engine::PathType::Linear)
        .SetEase(Ease::Linear);
    Frames(15);
    EXPECT_NEAR(glm::distance(t->position(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    // At 4 units per second, half the time covers 2 units: 1 to the corner and 1 up the long side.
    // Equal time per segment would put the object at the corner only now.
    Frames(15);
    EXPECT_NEAR(glm::distance(t->position(), glm::vec3(1, 1, 0)), 0.0f, 1e-4f);
    Frames(30);
    EXPECT_EQ(t->position(), glm::vec3(1, 3, 0));

    // A smooth arc through a symmetric middle point crosses it halfway.
    t->SetPosition(glm::vec3(0));
    // The path begins where the object stands, which is why it was put back at the origin: only
    // then is (1, 1, 0) the symmetric middle.
    engine::DoPath(t, {glm::vec3(1, 1, 0), glm::vec3(2, 0, 0)}, 1.0f, engine::PathType::CatmullRom)
        .SetEase(Ease::Linear);
    float highest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        highest = std::max(highest, t->position().y);
    }
    EXPECT_NEAR(glm::distance(t->position(), glm::vec3(1, 1, 0)), 0.0f, 1e-3f);
    EXPECT_GT(highest, 0.99f);
    Frames(30);
    EXPECT_EQ(t->position(), glm::vec3(2, 0, 0));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsAtTheStartRotation) {
    // Reseeds the generator on each call, so two shakes of the same strength can be compared angle
    // by angle. The start is a turned one, so a shake that forgot it would show.
    auto shake = [](glm::vec3 strength) {
        engine::Random::InitState(42);
        Transform* t = GameObject::Create("badge")->transform();
        const glm::quat start = Transform::EulerToQuat(glm::vec3(10, 20, 30));
        t->localRotation = start;
        bool done = false;
        engine::DoShakeRotation(t, 0.3f, strength, 10, 90.0f, true).OnComplete([&] {
            done = true;
        });
        std::vector<float> angles;
        for (int i = 0; i < 18; ++i) {
            Frames(1);
            angles.push_back(AngleBetween(start, t->localRotation));
            // The shake seen from the start rotation. With strength about z alone, its x and y
            // parts must vanish.
            const glm::quat turn = glm::inverse(start) * t->localRotation;
            if (strength.x == 0.0f) {
                EXPECT_NEAR(turn.x, 0.0f, 1e-6f);  // only about z
                EXPECT_NEAR(turn.y, 0.0f, 1e-6f);
            }
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(t->localRotation, start);
        return angles;
    };
    const std::vector<float> angles = shake(glm::vec3(0, 0, 40));
    EXPECT_LE(*std::max_element(angles.begin(), angles.end()), 40.0f + 1e-3f);
    EXPECT_GT(*std::max_element(angles.begin(), angles.end()), 1.0f) << "it does shake";
    EXPECT_EQ(shake(glm::vec3(0, 0, 40)), angles) << "the same seed shakes the same way";
    // Strength on three axes: here just the completion and the exact return to the start are
    // checked.
    shake(glm::vec3(90.0f));
}

}  // namespace
