// The keg tossing arena as the match uses it: lanes, points and the crowd.
#include <gtest/gtest.h>

#include "content/scenes/Arena.h"
#include "engine/anim/Animator.h"
#include "tests/world_fixture.h"

namespace {

class ArenaTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::World::SetBuildList(
            {{"Arena", [this](engine::Scene& s) { arena = arena::BuildArena(s); }}});
        engine::World::LoadScene(0);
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

}  // namespace
