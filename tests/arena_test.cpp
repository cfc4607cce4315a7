// The keg tossing arena as the match uses it: lanes, points and the crowd.
#include <gtest/gtest.h>

#include "content/scenes/Arena.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/presentation/Presentation.h"
#include "game/tournament/RandomAnimKhanGia.h"
#include "tests/world_fixture.h"

namespace {

// Each test gets the arena through the scene manager, so its objects belong to the active scene as
// they do in a match. `arena` is overwritten by the builder on every load, and its pointers belong
// to the scene loaded last.
class ArenaTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::SceneManager::SetBuildList(
            {{"Arena", [this](engine::Scene& s) { arena = arena::BuildArena(s); }}});
        engine::SceneManager::LoadScene(0);
    }
    void TearDown() override {
        // The flag is static and outlives a test. Resetting it here, not in the test that clears
        // it, keeps it from leaking into the next one even when a test leaves early.
        Presentation::SetWatched(true);
        WorldTest::TearDown();
    }
    arena::Arena arena;
};

TEST_F(ArenaTest, LanesHaveFourFlightPointsAndGoodThrowsLandBeyondFailedOnes) {
    ASSERT_NE(arena.camera, nullptr);
    for (const arena::ThrowLane* lane : {&arena.player, &arena.enemy}) {
        ASSERT_NE(lane->stand, nullptr);
        ASSERT_EQ(lane->points.size(), 4u);
        const auto at = [&](int i) { return lane->points[i]->transform()->position(); };
        EXPECT_GT(at(1).y, at(0).y);  // a good throw rises
        EXPECT_GT(at(3).z, at(2).z);  // and flies further than a failed one
        // Even the failed throw has to land in front of the stand, which ties the points to their
        // own lane.
        EXPECT_GT(at(2).z, lane->stand->transform()->position().z);
    }
    EXPECT_NE(arena.player.stand->transform()->position(),
              arena.enemy.stand->transform()->position());
}

TEST_F(ArenaTest, CrowdOfAtLeastEightAnimatedSpectators) {
    ASSERT_GE(arena.crowd.size(), 8u);
    for (engine::GameObject* fan : arena.crowd)
        EXPECT_NE(fan->GetComponent<engine::Animator>(), nullptr) << fan->name();
}

TEST_F(ArenaTest, AGoodThrowLandingInALaneKnocksOverThatLanesFrontRowFan) {
    // What the thrower does when its flight ends: the keg drops from the
    // lane's last point under physics.
    const auto drop = [](const arena::ThrowLane& lane) {
        // The keg carries the arena's keg layer, unlike the kegs of the resting test below, which
        // only have to land.
        engine::GameObject* keg = engine::GameObject::Create("Keg");
        keg->layer = arena::kKegLayer;
        keg->transform()->SetPosition(lane.points[3]->transform()->position());
        keg->AddComponent<engine::SphereCollider>()->radius = 0.22f;
        keg->AddComponent<engine::Rigidbody>()->mass = 20.0f;
    };
    // A fan counts as fallen when its Animator is off. The names come in crowd order, not in the
    // order of falling, so the last check of this test needs the player lane's fan to come earlier
    // in arena.crowd than the enemy lane's.
    const auto fallen = [this] {
        std::vector<std::string> names;
        for (engine::GameObject* fan : arena.crowd)
            if (!fan->GetComponent<engine::Animator>()->enabled()) names.push_back(fan->name());
        return names;
    };
    Frames(2);
    EXPECT_TRUE(fallen().empty());
    drop(arena.player);
    // 90 frames are 1.5 s at 60 a second, time for the drop and the hit. The second keg waits
    // until then, so each fall can be put down to one lane.
    Frames(90);
    // This must be an ASSERT: front() on an empty vector is undefined.
    ASSERT_EQ(fallen().size(), 1u);
    const std::string first = fallen().front();
    drop(arena.enemy);
    Frames(90);
    ASSERT_EQ(fallen().size(), 2u);
    EXPECT_NE(fallen().back(), first);
}

TEST_F(ArenaTest, AMatchUnderPhysicsReplaysExactlyForTheSameSeed) {
    // The crowd's paces come from the seed; limbs and kegs from the steps.
    const auto run = [this](std::uint32_t seed) {
        Clear();
        // The seed goes in before the load, because the crowd's paces are drawn from it. Set
        // later, it would leave the two runs with different paces.
        engine::Random::InitState(seed);
        engine::SceneManager::SetBuildList(
            {{"Arena", [this](engine::Scene& s) { arena = arena::BuildArena(s); }}});
        engine::SceneManager::LoadScene(0);
        for (const arena::ThrowLane* lane : {&arena.player, &arena.enemy}) {
            engine::GameObject* keg = engine::GameObject::Create("Keg");
            keg->layer = arena::kKegLayer;
            keg->transform()->SetPosition(lane->points[3]->transform()->position());
            keg->AddComponent<engine::SphereCollider>()->radius = 0.22f;
            keg->AddComponent<engine::Rigidbody>()->mass = 20.0f;
        }
        Frames(150);
        // Positions are gathered fan by fan and body by body, so equal runs give equal lists. The
        // comparison is exact, with no tolerance for drift.
        std::vector<glm::vec3> limbs;
        for (engine::GameObject* fan : arena.crowd)
            for (auto* body : fan->GetComponentsInChildren<engine::Rigidbody>())
                limbs.push_back(body->transform()->position());
        return limbs;
    };
    const std::vector<glm::vec3> first = run(7);
    EXPECT_EQ(run(7), first);
    // This also guards the check above: with empty lists or limbs that never move, equal results
    // would prove nothing, and this line would fail.
    EXPECT_NE(run(8), first);  // other paces, other poses
}

TEST_F(ArenaTest, KegsComeToRestOnTheStageAndTheField) {
    for (const glm::vec3& at : {glm::vec3(0, 2, 0), glm::vec3(0, 2, 3.5f)}) {
        engine::GameObject* keg = engine::GameObject::Create("Keg");
        keg->transform()->SetPosition(at);
        keg->AddComponent<engine::SphereCollider>()->radius = 0.2f;
        keg->AddComponent<engine::Rigidbody>();
    }
    Frames(120);
    std::vector<float> heights;
    // Both kegs share a name, so they are told apart by order alone: heights[0] is the stage's keg
    // only while the roots come in creation order.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
        if (root->name() == "Keg") heights.push_back(root->transform()->position().y);
    ASSERT_EQ(heights.size(), 2u);
    // A resting keg's centre lies one radius above the ground: 0.4 + 0.2 = 0.6 here and 0.02 + 0.2
    // = 0.22 on the sand.
    EXPECT_NEAR(heights[0], 0.4f + 0.2f, 0.05f);   // on the stage's planks
    EXPECT_NEAR(heights[1], 0.02f + 0.2f, 0.05f);  // on the sand
}

TEST_F(ArenaTest, NobodyWatchingPutsTheCrowdAndTheKegsToSleepAndWatchingWakesThem) {
    Presentation::SetWatched(false);
    engine::GameObject* keg = engine::GameObject::Create("Keg");
    keg->layer = arena::kKegLayer;
    const glm::vec3 dropped = arena.player.points[3]->transform()->position();
    keg->transform()->SetPosition(dropped);
    keg->AddComponent<engine::SphereCollider>()->radius = 0.22f;
    keg->AddComponent<engine::Rigidbody>()->mass = 20.0f;
    // Counts the limb bodies that physics moves. An Animator that is off cannot tell a fallen fan
    // here, since unwatched fans have theirs off while standing.
    const auto limp = [this] {
        int n = 0;
        for (engine::GameObject* fan : arena.crowd)
            for (auto* body : fan->GetComponentsInChildren<engine::Rigidbody>())
                n += body->isKinematic ? 0 : 1;
        return n;
    };
    engine::TextMesh3D* banner =
        engine::World::FindByPath("BannerText")[0]->GetComponent<engine::TextMesh3D>();
    // Taken before the text changes, so an unchanged version later means that the new letters
    // caused no layout.
    const std::uint64_t laidOut = banner->layoutVersion();
    banner->text = "KEG TOSS FINALS";
    Frames(90);
    // Exact equality: not even one step of gravity may have reached the keg.
    EXPECT_EQ(keg->transform()->position(), dropped);
    EXPECT_EQ(limp(), 0);
    for (engine::GameObject* fan : arena.crowd)
        EXPECT_FALSE(fan->GetComponent<engine::Animator>()->enabled()) << fan->name();
    EXPECT_EQ(banner->layoutVersion(), laidOut) << "the curved sign's new letters were laid out";
    banner->gameObject()->SetActive(false);  // as the arena's unload does
    banner->gameObject()->SetActive(true);
    EXPECT_EQ(banner->layoutVersion(), laidOut) << "the hidden sign was flattened";

    // A window or a picture: the same keg falls and knocks its fan over, and
    // the sign bends.
    Presentation::SetWatched(true);
    // The same 90 frames as before, so the flag is the only difference between the two halves.
    Frames(90);
    EXPECT_LT(keg->transform()->position().y, dropped.y);
    EXPECT_GT(limp(), 0);
    EXPECT_GT(banner->layoutVersion(), laidOut);
}

}  // namespace
