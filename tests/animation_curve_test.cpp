// Designer curves: Hermite segments through keys with tangents, and a keg's
// flight eased by one along a path, stopped mid-air.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TransformTweens.h"
#include "tests/world_fixture.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

TEST(AnimationCurveTest, EvaluatesHermiteSegmentsWithTheirTangentsAndIsFlatOutside) {
    // Keys out of order on purpose; the middle key has a slope of 2.
    const AnimationCurve hill(
        {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 2.0f, 2.0f}});
    struct Case {
        const AnimationCurve* curve;
        float time;
        float expected;
    };
    const AnimationCurve easeInOut = AnimationCurve::EaseInOut();
    const AnimationCurve linear = AnimationCurve::Linear();
    const Case cases[] = {
        {&easeInOut, 0.0f, 0.0f},
        {&easeInOut, 0.25f, 0.15625f},
        {&easeInOut, 0.5f, 0.5f},
        {&easeInOut, 1.0f, 1.0f},
        {&easeInOut, -3.0f, 0.0f},
        {&easeInOut, 4.0f, 1.0f},
        {&linear, 0.3f, 0.3f},
        {&hill, 0.5f, 1.0f},
        {&hill, 1.0f, 0.0f},
        // s = 0.5 in [0, 0.5]: 0.5 * 1 + (s^3 - s^2) * 0.5 * 2 = 0.5 - 0.125
        {&hill, 0.25f, 0.375f},
        {&hill, 0.75f, 0.875f - 0.25f},  // mirror image with the out-slope leaving upwards
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << c.time;
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

class CurvedPathTest : public WorldTest {};

TEST_F(CurvedPathTest, AFlightFollowsItsCurveAndStopsWhereItIsWhenKilled) {
    engine::Transform* keg = engine::GameObject::Create("Keg")->transform();
    // A curve that covers 0.15625 of the way at a quarter of the time.
    bool completed = false;
    int updates = 0;
    engine::Tween flight =
        engine::DoPath(keg, {glm::vec3(4, 0, 0)}, 1.0f, engine::PathType::Linear, 10)
            .SetEase(AnimationCurve::EaseInOut())
            .OnUpdate([&] { ++updates; })
            .OnComplete([&] { completed = true; });
    Frames(15);
    EXPECT_NEAR(keg->position().x, 4.0f * 0.15625f, 1e-4f);
    EXPECT_EQ(updates, 15);
    flight.Kill();  // stopped, not completed
    const glm::vec3 stopped = keg->position();
    Frames(60);
    EXPECT_EQ(keg->position(), stopped);
    EXPECT_FALSE(completed);
    EXPECT_EQ(updates, 15);
}

}  // namespace
