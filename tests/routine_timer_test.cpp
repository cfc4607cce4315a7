#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "tests/world_fixture.h"

using engine::Routine;
using engine::Time;
using engine::Wait;
using engine::World;

namespace {

class Runner : public engine::Component {
public:
    std::vector<std::int64_t> frames;  // frame of each step

    Routine Waits(double seconds) {
        frames.push_back(Time::frameCount);
        co_await Wait::Seconds(seconds);
        frames.push_back(Time::frameCount);
    }
    Routine WaitsRealtime(double seconds) {
        co_await Wait::SecondsRealtime(seconds);
        frames.push_back(Time::frameCount);
    }
    Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            frames.push_back(Time::frameCount);
            co_await Wait::Frame();
        }
    }
    Routine Until(const bool* flag) {
        co_await Wait::Until([flag] { return *flag; });
        frames.push_back(Time::frameCount);
    }

    // Switches its own object off in the middle of a step, as a flying item
    // does when it lands: the routine stops without its frame being freed
    // under it.
    Routine SwitchesItselfOff(int framesFirst) {
        for (int i = 0; i < framesFirst; ++i) co_await Wait::Frame();
        frames.push_back(Time::frameCount);
        gameObject()->SetActive(false);
        frames.push_back(Time::frameCount);  // the step still finishes
        co_await Wait::Frame();
        frames.push_back(-1);  // never reached
    }

    int calls = 0;
    void Ping() { ++calls; }
    void Other() {}
};

class RoutineTimerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
        runner = engine::GameObject::Create("runner")->AddComponent<Runner>();
        Frames(1);  // frame 1
    }
    Runner* runner = nullptr;
};

TEST_F(RoutineTimerTest, SecondsWaitResumesOnFirstFrameWithEnoughGameTime) {
    struct Case {
        double seconds;
        int framesLater;
    };
    // 0.02 s at 60 Hz takes two frames; a full second takes exactly sixty,
    // despite the float drift of summed frame times; zero waits one frame.
    for (Case c : {Case{0.02, 2}, Case{1.0, 60}, Case{0.0, 1}, Case{1.0 / 60.0, 1}}) {
        runner->frames.clear();
        runner->StartCoroutine(runner->Waits(c.seconds));
        ASSERT_EQ(runner->frames.size(), 1u) << "the first step runs at once";
        Frames(c.framesLater + 1);
        ASSERT_EQ(runner->frames.size(), 2u) << c.seconds;
        EXPECT_EQ(runner->frames[1] - runner->frames[0], c.framesLater) << c.seconds;
    }
}

TEST_F(RoutineTimerTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    runner->StartCoroutine(runner->Waits(0.5));
    runner->StartCoroutine(runner->WaitsRealtime(0.5));
    int gameTicks = 0, realTicks = 0;
    auto game = engine::Timers::Interval(0.25, [&] { ++gameTicks; });
    auto real = engine::Timers::IntervalRealtime(0.25, [&] { ++realTicks; });
    Time::timeScale = 0.0f;
    Frames(60);
    EXPECT_EQ(gameTicks, 0);
    EXPECT_EQ(realTicks, 4);
    EXPECT_EQ(runner->frames.size(), 2u);  // start of Waits, end of WaitsRealtime
    Time::timeScale = 1.0f;
    Frames(30);
    EXPECT_EQ(gameTicks, 2);
    EXPECT_EQ(runner->frames.size(), 3u);
}

TEST_F(RoutineTimerTest, FrameAndUntilWaitsResumeFromTheNextFrame) {
    bool flag = true;  // already true: still not in the frame the wait began
    runner->StartCoroutine(runner->Until(&flag));
    runner->StartCoroutine(runner->Steps(3));
    const auto start = Time::frameCount;
    Frames(3);
    ASSERT_EQ(runner->frames.size(), 4u);
    EXPECT_EQ(runner->frames[0], start);      // Steps, first step at once
    EXPECT_EQ(runner->frames[1], start + 1);  // Until resumed
    EXPECT_EQ(runner->frames[2], start + 1);
    EXPECT_EQ(runner->frames[3], start + 2);
}

TEST_F(RoutineTimerTest, RoutinesStopWhenTheOwnerIsDisabledOrDestroyed) {
    runner->StartCoroutine(runner->Steps(100));
    runner->SetEnabled(false);
    Frames(5);
    EXPECT_EQ(runner->frames.size(), 1u);
    runner->SetEnabled(true);
    runner->StartCoroutine(runner->Steps(100));
    World::Destroy(runner->gameObject());
    Frames(5);  // the frame is freed with its owner; nothing dangles
    EXPECT_EQ(World::FindByPath("runner").size(), 0u);
}

TEST_F(RoutineTimerTest, ARoutineThatDisablesItsOwnerMidStepEndsCleanly) {
    for (int framesFirst : {0, 2}) {  // in the first step, and in a later one
        runner->frames.clear();
        runner->gameObject()->SetActive(true);
        runner->StartCoroutine(runner->SwitchesItselfOff(framesFirst));
        Frames(5);
        ASSERT_EQ(runner->frames.size(), 2u) << framesFirst;
        EXPECT_FALSE(runner->gameObject()->activeSelf());
    }
    runner->gameObject()->SetActive(true);
    runner->StartCoroutine(runner->Steps(2));  // the scheduler still works
    Frames(3);
    EXPECT_EQ(runner->frames.back() > 0, true);
}

TEST_F(RoutineTimerTest, TimersFireOnScheduleAndNeverAfterCancel) {
    std::vector<std::int64_t> onceFrames, intervalFrames;
    const auto start = Time::frameCount;
    auto once = engine::Timers::Once(1.0, [&] { onceFrames.push_back(Time::frameCount); });
    auto interval =
        engine::Timers::Interval(1.0, [&] { intervalFrames.push_back(Time::frameCount); });
    Frames(180);
    EXPECT_EQ(onceFrames, (std::vector<std::int64_t>{start + 60}));
    EXPECT_EQ(intervalFrames, (std::vector<std::int64_t>{start + 60, start + 120, start + 180}));
    EXPECT_FALSE(once.active());
    interval.Dispose();
    Frames(120);
    EXPECT_EQ(intervalFrames.size(), 3u);

    // Reassigning a subscription cancels the timer it held.
    int fired = 0;
    engine::Subscription sub = engine::Timers::Once(0.5, [&] { ++fired; });
    sub = engine::Timers::Once(0.5, [&] { fired += 10; });
    Frames(60);
    EXPECT_EQ(fired, 10);
}

TEST_F(RoutineTimerTest, DelayedCallsByMemberCanBeCancelledAndDieWithTheOwner) {
    runner->Invoke(&Runner::Ping, 0.5f);
    runner->Invoke(&Runner::Other, 0.5f);
    EXPECT_TRUE(runner->IsInvoking(&Runner::Ping));
    runner->CancelInvoke(&Runner::Other);
    EXPECT_FALSE(runner->IsInvoking(&Runner::Other));
    Frames(29);
    EXPECT_EQ(runner->calls, 0);
    Frames(1);
    EXPECT_EQ(runner->calls, 1);

    runner->Invoke(&Runner::Ping, 0.5f);
    World::Destroy(runner->gameObject());
    Frames(60);  // would crash if the call outlived its owner
}

TEST_F(RoutineTimerTest, TimerBoundToAComponentEndsWithIt) {
    int ticks = 0;
    runner->BindToLifetime(engine::Timers::Interval(0.1, [&] { ++ticks; }));
    Frames(12);
    EXPECT_EQ(ticks, 2);
    World::Destroy(runner->gameObject());
    Frames(60);
    EXPECT_EQ(ticks, 2);
}

}  // namespace
