// The match reward, which the result popup pays and the content checker
// holds finite.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "game/training/Rewards.h"

namespace {

TEST(MatchRewardTest, DoublesPerOpponentAndALossPaysATenth) {
    struct Case {
        int enemyId;
        double win, loss;
    };
    for (const Case& c : {Case{1, 800, 80}, Case{0, 400, 40}, Case{2, 1600, 160},
                          Case{11, 819200, 81920}, Case{INT_MIN, 0, 0}}) {
        EXPECT_EQ(MatchReward(c.enemyId, true), c.win) << c.enemyId;
        EXPECT_EQ(MatchReward(c.enemyId, false), c.loss) << c.enemyId;
    }
    // Single precision runs out long before a double would.
    EXPECT_TRUE(std::isinf(MatchReward(130, true)));
    EXPECT_TRUE(std::isinf(MatchReward(INT_MAX, false)));
}

}  // namespace
