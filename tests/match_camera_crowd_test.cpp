// The match camera (zoom, shake, the virtual camera's noise), the crowd's
// rag dolls and the extra gravity of landed kegs.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/Characters.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Scene3D.h"
#include "engine/render/VirtualCamera.h"
#include "game/tournament/CameraShake.h"
#include "game/tournament/RandomAnimKhanGia.h"
#include "game/tournament/ZoomCameraLens.h"
#include "game/tournament/accelerationFruit.h"
#include "tests/world_fixture.h"

using engine::GameObject;

namespace {

// One rig carries the virtual camera, the zoom and the shake, while the real camera is a separate
// object. The tests set values on the rig's components and read the result from the real camera,
// which the virtual one drives through its output.
class MatchCameraTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        real = GameObject::Create("MainCamera")->AddComponent<engine::Camera>();
        GameObject* rig = GameObject::Create("MatchCamera");
        rig->transform()->localPosition = {1, 2, 3};
        vcam = rig->AddComponent<engine::VirtualCamera>();
        vcam->output = real;
        zoom = rig->AddComponent<ZoomCameraLens>();
        shake = rig->AddComponent<CameraShake>();
    }
    engine::Camera* real = nullptr;
    engine::VirtualCamera* vcam = nullptr;
    ZoomCameraLens* zoom = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(MatchCameraTest, ZoomClosesATenthOfTheGapEachFrameAndLeavesAReachedTargetAlone) {
    Frames(1);  // first activation: the target is the default, 60
    EXPECT_EQ(zoom->targetFov, 60.0f);
    EXPECT_EQ(real->fieldOfView, 60.0f);
    zoom->ZoomCamera(80.0f);
    Frames(1);
    // The gap is 80 - 60 = 20, so the first frame adds 2; the next closes a tenth of the remaining
    // 18 and reaches 63.8.
    EXPECT_FLOAT_EQ(vcam->fieldOfView, 62.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(vcam->fieldOfView, 63.8f);
    EXPECT_FLOAT_EQ(real->fieldOfView, 63.8f);  // the real camera takes the lens

    zoom->targetFov = 60.0f;  // the match writes the field directly too
    Frames(1);
    // From 63.8 back towards 60 the gap is 3.8, so one frame takes off 0.38.
    EXPECT_FLOAT_EQ(vcam->fieldOfView, 63.8f - 0.38f);

    // An odd value the lerp could not keep exact stays exactly as it is.
    vcam->fieldOfView = 47.123f;
    zoom->targetFov = 47.123f;
    Frames(5);
    EXPECT_EQ(vcam->fieldOfView, 47.123f);
}

TEST_F(MatchCameraTest, AShakeRunsFullNoiseForItsTimeAndTheFirstToEndStillsTheCamera) {
    Frames(1);
    // The real camera was created without a position, so reading the rig's (1, 2, 3) here shows
    // that the virtual camera has placed it.
    const glm::vec3 still = real->transform()->position();
    EXPECT_EQ(still, glm::vec3(1, 2, 3));
    shake->Shake(0.3f);
    EXPECT_EQ(vcam->amplitudeGain, 1.0f);
    Frames(2);
    EXPECT_NE(real->transform()->position(), still);
    Frames(17);  // 19 frames: 0.317 s
    EXPECT_EQ(vcam->amplitudeGain, 0.0f);
    // Exact equality is meant: the shake's offset must not build up in the position from frame to
    // frame, or the camera would end away from where it started.
    EXPECT_EQ(real->transform()->position(), still);

    shake->Shake(0.5f);
    Frames(6);  // 0.1 s into the long shake a short one starts
    shake->Shake(0.1f);
    // The short shake ends 0.2 s after the long one began. These 13 frames come to about 0.217 s,
    // past that point but well before the long one's own 0.5 s.
    Frames(7);
    EXPECT_EQ(vcam->amplitudeGain, 0.0f);  // the short one ended first
}

TEST_F(MatchCameraTest, NoiseWandersSmoothlyWithinItsAmplitude) {
    vcam->amplitudeGain = 1.0f;
    const engine::NoiseProfile& noise = vcam->noise;
    float biggest = 0.0f, biggestStep = 0.0f;
    glm::vec3 last = noise.Rotation(0.0);
    // The noise is sampled directly at 60 steps a second over ten seconds, so neither the camera
    // nor the frame loop takes part.
    for (int i = 1; i <= 600; ++i) {
        const glm::vec3 r = noise.Rotation(i / 60.0);
        biggest = std::max(biggest, std::abs(r.x));
        biggestStep = std::max(biggestStep, std::abs(r.x - last.x));
        last = r;
        EXPECT_LE(std::abs(r.y), noise.rotationAmplitude.y + 1e-4f);
    }
    EXPECT_GT(biggest, 0.5f * noise.rotationAmplitude.x);  // it really moves
    // Smooth: one frame moves it by a fraction of its range, never a jump.
    EXPECT_LT(biggestStep, 0.8f * noise.rotationAmplitude.x);
}

// A spectator standing on a floor, with an animator, a hull capsule and ragdoll limbs. The tests
// drop balls on it and tell a standing figure from a fallen one by the height of the hips and by
// whether its bodies are kinematic.
class CrowdTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameObject* floor = GameObject::Create("Floor");
        // Half the slab's thickness of 1 below the origin, so its top lies at y = 0 and the height
        // checks can measure from there.
        floor->transform()->localPosition = {0, -0.5f, 0};
        floor->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
        fan = characters::Instantiate("Spectator");
        ASSERT_NE(fan, nullptr);
        fan->AddComponent<engine::Animator>()->controller = characters::Controller("crowd");
        auto* hull = fan->AddComponent<engine::CapsuleCollider>();
        hull->radius = 0.3f;
        hull->height = 1.8f;
        // With a height of 1.8 and its centre at 0.9, the hull runs from the floor up to 1.8.
        hull->center = {0, 0.9f, 0};
        fan->AddComponent<engine::Rigidbody>();
        limbs = engine::Ragdoll::Build(fan, engine::Ragdoll::Humanoid(), 10);
        fan->layer = 9;
        // The limbs lie inside the hull, so without this the two would push each other apart once
        // they turn dynamic.
        engine::Physics::IgnoreLayerCollision(9, 10);
        // Added after the limbs and the hull's body exist, because its rig is expected to hold
        // them all.
        spectator = fan->AddComponent<RandomAnimKhanGia>();
        Frames(1);
        // HipsHeight reads the first limb, so the hips must come first in the list.
        ASSERT_EQ(limbs.front()->gameObject()->name(), "Hips");
    }
    // A ball on `layer` dropped onto the spectator's head.
    void Hit(int layer) {
        GameObject* ball = GameObject::Create("Ball");
        ball->layer = layer;
        // The ball's underside starts at 2.1, 0.3 above the hull's top, and the 30 frames below
        // give it half a second to fall and hit.
        ball->transform()->localPosition = {0, 2.3f, 0};
        ball->AddComponent<engine::SphereCollider>()->radius = 0.2f;
        ball->AddComponent<engine::Rigidbody>()->mass = 5.0f;
        Frames(30);
        engine::Destroy(ball);
    }
    float HipsHeight() const { return limbs.front()->transform()->position().y; }
    // True only if every body in the rig matches the argument. AllKinematic(false) therefore means
    // that all are dynamic, which is stronger than !AllKinematic(true).
    bool AllKinematic(bool kinematic) const {
        for (auto& body : spectator->rig)
            if (body->isKinematic != kinematic) return false;
        return true;
    }

    GameObject* fan = nullptr;
    std::vector<engine::Rigidbody*> limbs;
    RandomAnimKhanGia* spectator = nullptr;
};

TEST_F(CrowdTest, ASpectatorCheersWithARandomLoopAtARandomPaceOnKinematicLimbs) {
    ASSERT_GE(limbs.size(), 11u);
    EXPECT_EQ(spectator->rig.size(), limbs.size() + 1);  // its own hull too
    const char* loops[] = {"Clapping", "Raylling", "Cheering"};
    ASSERT_GE(spectator->i, 0);
    ASSERT_LT(spectator->i, 3);
    EXPECT_EQ(spectator->anim->GetCurrentStateName(), loops[spectator->i]);
    EXPECT_GE(spectator->anim->speed, 0.8f);
    EXPECT_LE(spectator->anim->speed, 1.2f);
    EXPECT_TRUE(AllKinematic(true));
    // Kinematic limbs don't fall under gravity, so after a second the hips may differ from this
    // height only by the animation's own sway.
    const float standing = HipsHeight();
    Frames(60);
    EXPECT_NEAR(HipsHeight(), standing, 0.15f);  // the animation holds the figure up
}

TEST_F(CrowdTest, OnlyAThrownKegKnocksASpectatorOverAndOnlyOnce) {
    const float standing = HipsHeight();
    // A ball of the same size, mass and drop on another layer comes first, so that the layer alone
    // can explain the different outcome of the second hit.
    Hit(7);
    EXPECT_TRUE(spectator->anim->enabled());
    EXPECT_TRUE(AllKinematic(true));

    Hit(RandomAnimKhanGia::kThrownLayer);
    EXPECT_FALSE(spectator->anim->enabled());
    EXPECT_TRUE(AllKinematic(false));
    Frames(120);
    EXPECT_LT(HipsHeight(), standing - 0.4f);  // a heap on the floor
    EXPECT_GT(HipsHeight(), -0.1f);            // lying on it, not through it

    // The state name is kept to show that a second keg neither turns the animator back on nor
    // picks another loop.
    const std::string loop = spectator->anim->GetCurrentStateName();
    Hit(RandomAnimKhanGia::kThrownLayer);
    EXPECT_FALSE(spectator->anim->enabled());
    EXPECT_TRUE(AllKinematic(false));
    EXPECT_EQ(spectator->anim->GetCurrentStateName(), loop);
}

TEST_F(WorldTest, ExtraGravityAddsFiftyPerSecondSquaredDownwards) {
    GameObject* keg = GameObject::Create("Keg");
    keg->AddComponent<engine::SphereCollider>();
    auto* body = keg->AddComponent<engine::Rigidbody>();
    // With ordinary gravity off, the component under test is the only downward pull, and the
    // sideways speed of 1 shows that it leaves the other axes alone.
    body->useGravity = false;
    keg->AddComponent<accelerationFruit>();
    body->SetVelocity({1, 0, 0});
    Frames(1);
    // One step of 1/60 s at 50 gives about -0.833, and the second step doubles it to about -1.667.
    EXPECT_NEAR(body->velocity().y, -50.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(body->velocity().y, -100.0f / 60.0f, 1e-4f);
}

}  // namespace
