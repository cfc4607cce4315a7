// Rigid bodies on Bullet: falling and resting, the kinematic switch, pushes,
// the layer matrix, ray casts, contact reports, interpolation and
// determinism.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "tests/world_fixture.h"

using engine::GameObject;
using engine::Physics;
using engine::Rigidbody;

namespace {

// Tests set isKinematic or useGravity on the returned body before the first Frames call, so the
// first step already runs with them.
class PhysicsTest : public WorldTest {
protected:
    // A static floor whose top is at y = 0.
    static GameObject* Floor(int layer = 0) {
        GameObject* floor = GameObject::Create("Floor");
        floor->layer = layer;
        // The box is 1 high, so its centre at -0.5 puts the top at -0.5 + 0.5 = 0. It gets no
        // Rigidbody, which is what makes it static.
        floor->transform()->localPosition = {0, -0.5f, 0};
        floor->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
        return floor;
    }
    static Rigidbody* Ball(const glm::vec3& at, int layer = 0, float radius = 0.5f) {
        GameObject* ball = GameObject::Create("Ball");
        ball->layer = layer;
        ball->transform()->localPosition = at;
        ball->AddComponent<engine::SphereCollider>()->radius = radius;
        return ball->AddComponent<Rigidbody>();
    }
    static float Y(const Rigidbody* body) { return body->transform()->position().y; }
};

TEST_F(PhysicsTest, ABodyFallsUnderGravityAndComesToRestOnTheFloor) {
    Floor();
    Rigidbody* ball = Ball({0, 5, 0});
    Frames(30);  // half a second of free fall: 25 steps of 0.02 s
    // The formula gives 5 - 1.23 = 3.77. The tolerance of 0.1 leaves room for the gap between
    // discrete steps and continuous motion.
    EXPECT_NEAR(Y(ball), 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    Frames(240);
    EXPECT_NEAR(Y(ball), 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(ball->velocity()), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformUntilSwitchedToDynamic) {
    Floor();
    Rigidbody* ball = Ball({0, 3, 0});
    ball->isKinematic = true;
    Frames(30);
    EXPECT_EQ(Y(ball), 3.0f);
    ball->transform()->localPosition = {1, 4, 0};  // game code moves it
    Frames(5);
    // Reads the simulated body rather than the transform, so it shows that the move reached the
    // physics side.
    EXPECT_NEAR(ball->position().y, 4.0f, 1e-4f);  // the body went along
    ball->AddForce({0, 100, 0}, engine::ForceMode::Impulse);
    EXPECT_EQ(ball->velocity(), glm::vec3(0.0f));  // pushes do not move it

    ball->isKinematic = false;
    Frames(30);
    EXPECT_LT(Y(ball), 3.5f);
    ball->isKinematic = true;  // and back: it stops where it is
    // The height is sampled two frames after the switch, while the ball is still well above its
    // resting height of 0.5, so an unchanged value cannot come from the floor.
    Frames(2);
    const float held = Y(ball);
    Frames(30);
    EXPECT_EQ(Y(ball), held);
}

TEST_F(PhysicsTest, PushesChangeVelocityByTheirMode) {
    struct Case {
        engine::ForceMode mode;
        float push;
        float mass;
        int frames;
        float expected;  // x velocity afterwards
    };
    // An impulse is divided by mass, 5 / 2 = 2.5, while a velocity change ignores it and gives 5.
    // Both must show with zero frames run. The force needs a step: two frames of 1/60 s hold one
    // step of 0.02 s, giving 50 / 2 * 0.02 = 0.5.
    const Case cases[] = {
        {engine::ForceMode::Impulse, 5.0f, 2.0f, 0, 2.5f},
        {engine::ForceMode::VelocityChange, 5.0f, 2.0f, 0, 5.0f},
        // a force acts for one fixed step: 50 N on 2 kg for 0.02 s
        {engine::ForceMode::Force, 50.0f, 2.0f, 2, 0.5f},
    };
    for (const Case& c : cases) {
        Clear();
        Rigidbody* ball = Ball({0, 10, 0});
        ball->mass = c.mass;
        ball->useGravity = false;
        ball->AddForce({c.push, 0, 0}, c.mode);
        Frames(c.frames);
        EXPECT_NEAR(ball->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
    }
    // A mass changed on a built body counts from the next push on.
    Clear();
    Rigidbody* ball = Ball({0, 10, 0});
    ball->useGravity = false;
    // Lets the body be built with its initial mass before the change. The impulse of 4 over the
    // new mass of 4 must then give 1.
    Frames(2);
    ball->mass = 4.0f;
    ball->AddForce({4, 0, 0}, engine::ForceMode::Impulse);
    EXPECT_NEAR(ball->velocity().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
    Floor(/*layer*/ 3);
    Physics::IgnoreLayerCollision(3, 8);
    // Set as (3, 8) and read back as (8, 3): the order of a pair must not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 9));
    Rigidbody* ghost = Ball({-2, 2, 0}, 8);
    Rigidbody* solid = Ball({2, 2, 0}, 9);
    // In 1.5 s a free fall covers about 11, so the ghost ends far below -2 while the solid ball
    // stops on the floor.
    Frames(90);
    EXPECT_LT(Y(ghost), -2.0f);
    EXPECT_NEAR(Y(solid), 0.5f, 0.05f);
}

TEST_F(PhysicsTest, RaycastsFindTheNearestColliderOnTheMaskedLayers) {
    GameObject* near = GameObject::Create("Near");
    near->layer = 4;
    near->transform()->localPosition = {0, 0, 5};
    near->AddComponent<engine::BoxCollider>();
    GameObject* far = GameObject::Create("Far");
    far->layer = 5;
    far->transform()->localPosition = {0, 0, 10};
    far->AddComponent<engine::SphereCollider>();

    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.gameObject, near);
    // The default box reaches 0.5 from its centre, so its front face is at 5 - 0.5 = 4.5 and its
    // normal points back at the ray.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The mask leaves only layer 5, so the ray skips the nearer box. The direction has length 2,
    // yet the distance must come out in world units: 10 - 0.5 = 9.5, not half of it.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, &hit, Physics::kInfinity, 1u << 5));
    EXPECT_EQ(hit.gameObject, far);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, nullptr, 4.0f));     // too short
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}));                    // misses
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, nullptr, 100, 0u));  // no layers

    // No frame runs between the move and the ray, so the query itself has to pick up the new
    // transform. At y = 3 the box clears the ray along y = 0.
    near->transform()->localPosition = {0, 3, 5};  // scenery follows its transform
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.gameObject, far);
}

// Keeps a copy of each Collision it is told about, so a test can look at count and contents after
// the frames have run.
struct ContactLog : engine::Component {
    std::vector<engine::Collision> contacts;
    void OnCollisionEnter(const engine::Collision& c) override { contacts.push_back(c); }
};

TEST_F(PhysicsTest, ABeginningContactIsReportedOnceToBothSidesWithTheOtherLayer) {
    GameObject* floor = Floor(/*layer*/ 2);
    auto* floorLog = floor->AddComponent<ContactLog>();
    Rigidbody* ball = Ball({0, 1, 0}, 8);
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    Frames(120);  // falls, bounces a little, settles
    ASSERT_EQ(ballLog->contacts.size(), 1u);
    EXPECT_EQ(ballLog->contacts[0].gameObject, floor);
    EXPECT_EQ(ballLog->contacts[0].layer, 2);
    EXPECT_GT(ballLog->contacts[0].normal.y, 0.9f);  // the floor pushes up
    ASSERT_EQ(floorLog->contacts.size(), 1u);
    EXPECT_EQ(floorLog->contacts[0].gameObject, ball->gameObject());
    EXPECT_EQ(floorLog->contacts[0].layer, 8);
    // Each side gets the normal pointing towards itself, so the floor sees the reverse of what the
    // ball saw.
    EXPECT_LT(floorLog->contacts[0].normal.y, -0.9f);

    // At y = 1 the ball hangs 0.5 clear of the floor, which ends the old contact; the next landing
    // counts as a new one.
    ball->transform()->localPosition = {0, 1, 0};  // lifted off and dropped again
    Frames(120);
    EXPECT_EQ(ballLog->contacts.size(), 2u);
}

TEST_F(PhysicsTest, RenderedPosesGlideBetweenFixedStepsAndStopWithTime) {
    Rigidbody* ball = Ball({0, 0, 0});
    ball->useGravity = false;
    ball->SetVelocity({3, 0, 0});
    std::vector<float> x;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        // Each gain should be 3 / 60 = 0.05 within 0.012. Raw step positions would gain 0 on a
        // frame without a step, so the loop below catches missing interpolation.
        x.push_back(ball->transform()->position().x);
    }
    // Fixed steps of 0.02 s under frames of 1/60 s: every frame moves on,
    // by about a frame's worth, although some frames run no step.
    for (std::size_t i = 1; i < x.size(); ++i)
        EXPECT_NEAR(x[i] - x[i - 1], 3.0f / 60.0f, 0.012f) << i;

    engine::Time::timeScale = 0.0f;
    const std::uint64_t steps = Physics::stepCount();
    Frames(10);
    EXPECT_EQ(Physics::stepCount(), steps);
    // Compared exactly: with time stopped, interpolation must not creep on either.
    EXPECT_EQ(ball->transform()->position().x, x.back());
}

TEST_F(PhysicsTest, ABodyTakesItsShapeFromTheCollidersItHasNow) {
    Rigidbody* ball = Ball({0, 0, 5});
    ball->useGravity = false;
    engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.rigidbody, ball);

    engine::Destroy(ball->gameObject()->GetComponent<engine::SphereCollider>());
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));  // nothing left to hit
    auto* box = ball->gameObject()->AddComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    // Cast without a frame in between: the new box and its size must count at once. Its front face
    // is at 5 - 1 = 4.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

    ball->SetEnabled(false);  // its collider stays as scenery
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, ball->gameObject());
}

TEST_F(PhysicsTest, AJointHoldsALimbAtItsPivotWithinItsSwingLimit) {
    GameObject* anchor = GameObject::Create("Anchor");
    anchor->transform()->localPosition = {0, 5, 0};
    anchor->AddComponent<engine::SphereCollider>()->radius = 0.1f;
    anchor->AddComponent<Rigidbody>()->isKinematic = true;
    // A horizontal arm from the pivot, free to drop 30 degrees.
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->localPosition = {0, 5, 0};
    auto* capsule = arm->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.1f;
    capsule->height = 1.0f;
    // Sets the capsule's middle 0.6 out from the pivot, so gravity has a lever to turn the arm.
    capsule->center = {0.6f, 0, 0};
    capsule->orientation = glm::quat(glm::vec3(0, 1, 0), glm::vec3(1, 0, 0));
    arm->AddComponent<Rigidbody>();
    auto* joint = arm->AddComponent<engine::CharacterJoint>();
    joint->connectedBody = anchor->GetComponent<Rigidbody>();
    joint->axis = {1, 0, 0};
    joint->swingLimit = 30.0f;
    joint->twistLimit = 5.0f;
    Frames(180);
    EXPECT_LT(glm::distance(arm->transform()->position(), glm::vec3(0, 5, 0)), 0.05f);
    const glm::vec3 along = arm->transform()->rotation() * glm::vec3(1, 0, 0);
    // The arm's direction has length 1, so -along.y is the sine of its angle below horizontal; at
    // the 30 degree limit y is -0.5 and asin(0.5) gives 30. The bounds leave room for a limit that
    // yields a little.
    const float drop = glm::degrees(std::asin(-along.y));
    EXPECT_GT(drop, 20.0f);  // it swung down
    EXPECT_LT(drop, 36.0f);  // and the limit caught it

    // Without the joint the arm falls away.
    joint->SetEnabled(false);
    Frames(60);
    EXPECT_LT(arm->transform()->position().y, 3.0f);
}

TEST_F(PhysicsTest, TheSameSceneRunsTheSameWayTwice) {
    const auto run = [] {
        Clear();
        Floor();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* box = GameObject::Create("Box");
            // Poses depend on i alone, with nothing random. The three columns are 0.3 apart while
            // the boxes are 0.5 wide, so they overlap sideways and falling boxes can knock into
            // each other.
            box->transform()->localPosition = {0.3f * static_cast<float>(i % 3), 0.6f + i,
                                               0.1f * i};
            box->transform()->SetLocalEulerAngles({10.0f * i, 7.0f * i, 0});
            box->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
            bodies.push_back(box->AddComponent<Rigidbody>());
        }
        Frames(180);
        std::vector<glm::vec3> out;
        for (Rigidbody* b : bodies) out.push_back(b->transform()->position());
        return out;
    };
    const std::vector<glm::vec3> first = run();
    const std::vector<glm::vec3> second = run();
    // Compares floats exactly, so even a last-bit difference between the runs fails.
    EXPECT_EQ(first, second);
    EXPECT_NE(first.front(), first.back());  // the pile really moved
}

}  // namespace
