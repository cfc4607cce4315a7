// The idle loop through the real executable: earning, buying by script,
// milestones and their popups, and the trainee's body on screen.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "game/core/GameFolders.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/idle_ui/UIMuscleUp.h"
#include "game/idle_ui/UIUnlockDumbell.h"
#include "game/training/ContentLoader.h"
#include "game/training/DataManager.h"
#include "game/training/Rewards.h"
#include "tests/game_run.h"
#include "tests/picture.h"

namespace {

class IdleLoopTest : public GameRunTest {
protected:
    // A copy of the small fixture tables with a first cap of 3 and the given
    // muscle value at level 0.
    std::filesystem::path Fixture(float muscleAtZero = 100.0f) {
        const auto copy = dir.path() / ("content" + std::to_string(static_cast<int>(muscleAtZero)));
        std::filesystem::remove_all(copy);
        std::filesystem::copy(std::filesystem::path(IDLETRAINER_TEST_FIXTURES) / "content/valid",
                              copy, std::filesystem::copy_options::recursive);
        Replace(copy / "balance/tournament.csv", "\n1,1,2,2,2,", "\n1,1,3,3,3,");
        std::string muscle = std::to_string(static_cast<int>(muscleAtZero));
        Replace(copy / "balance/upgrade.csv", "\n1,0,100,", "\n1,0," + muscle + ",");
        return copy;
    }
    static void Replace(const std::filesystem::path& file, const std::string& from,
                        const std::string& to) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        text.replace(text.find(from), from.size(), to);
        std::ofstream(file) << text;
    }
};

TEST_F(IdleLoopTest, AFirstLaunchEarnsThenBuysIntoBothMilestonesAndTakesTheirRewards) {
    const auto content = Fixture();
    // Ten seconds of watching: the exercise pays its income.
    ASSERT_EQ(Run("--seconds 10 --content " + content.string()), 0);
    double earned = 0;
    Store([&] { earned = PlayerPrefSave::GetMoney(); });
    EXPECT_GT(earned, 100.0);

    // Two levels of each arm stat make part level 2: a new muscle value and
    // a new dumbbell. Both popups open; each no-thanks pays its reward.
    std::string script;
    double t = 4.0;
    for (int i = 0; i < 2; ++i)
        for (const char* b : {"btnStamina", "btnSpeed", "btnWeight"}) {
            script += std::to_string(t) + " click " + b + "\n";
            t += 0.2;
        }
    script += "6.0 click UIUnlockDumbell/btnNotks\n6.8 click UIMuscleUp/btnNotks\n";
    ASSERT_EQ(Run("--seconds 8 --content " + content.string(), script), 0) << log;
    EXPECT_EQ(Count(log, "Show Scene Tranform"), 1u) << log;
    EXPECT_EQ(Count(log, "show popup change dumbbel"), 1u);
    const double prices = 9 + 11 + 11 + 13 + 10 + 12;  // stamina, speed, weight at levels 0 and 1
    const double rewards = MuscleUpReward(100.0f, TypePart::Arm, 2) + DumbbellReward(100.0f, 2);
    Store([&] {
        EXPECT_EQ(PlayerPrefSave::GetLevelPart(TypePart::Arm, TypeStats::Weight), 2);
        const double money = PlayerPrefSave::GetMoney();
        // Both rewards once, plus whatever income the 8 s brought.
        EXPECT_GE(money, earned - prices + rewards);
        EXPECT_LT(money, earned - prices + rewards + 200.0);
    });

    // A later launch with these levels fires no milestone.
    ASSERT_EQ(Run("--seconds 5 --content " + content.string()), 0);
    EXPECT_EQ(Count(log, "Show Scene Tranform"), 0u);
}

TEST_F(IdleLoopTest, FiveStaminaClicksBuyFiveLevelsAndTheCapStopsTheSixth) {
    ASSERT_EQ(Run("--seconds 0.1"), 0);
    Store([&] { PlayerPrefSave::SetMoney(1e6); });
    std::string script;
    for (int i = 0; i < 7; ++i) script += std::to_string(4.0 + 0.2 * i) + " click btnStamina\n";
    ASSERT_EQ(Run("--seconds 6", script), 0) << log;
    const auto content = LoadContent(GameFolders::ShippedContentDir());
    double prices = 0;
    for (int level = 0; level < 5; ++level)
        prices += content.content.dataGame.Upgrade[level].PriceStaminaArm;
    Store([&] {
        // The first cap of 6 allows stat levels 0 to 5: the sixth and
        // seventh presses change nothing.
        EXPECT_EQ(PlayerPrefSave::GetLevelPart(TypePart::Arm, TypeStats::Stamina), 5);
        const double spent = 1e6 - PlayerPrefSave::GetMoney();
        EXPECT_LE(spent, prices);  // income may have come in meanwhile
        EXPECT_GT(spent, prices - 100.0);
    });
}

// The trainee at muscle 50, 100 and 200: the silhouette widens at the arms,
// the legs and the torso.
TEST_F(IdleLoopTest, ThinNeutralAndStrongBodiesLookDifferent) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    struct Body {
        float muscle;
        int arms = 0, legs = 0, torso = 0;
    };
    Body bodies[] = {{50}, {100}, {200}};
    for (Body& body : bodies) {
        std::filesystem::remove(dir.path() / "prefs.db");
        const auto shot =
            dir.path() / ("body" + std::to_string(static_cast<int>(body.muscle)) + ".png");
        ASSERT_EQ(Run("--seconds 4.6 --screenshot " + shot.string() + " --at 4.5 --content " +
                      Fixture(body.muscle).string()),
                  0)
            << log;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        auto skin = [&](int x, int y) {
            const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
            return p[0] > 180 && p[1] > 120 && p[1] < 200 && p[2] > 80 && p[2] < 170 &&
                   p[0] > p[2] + 40;
        };
        auto count = [&](int x0, int y0, int x1, int y1) {
            int c = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) c += skin(x, y);
            return c;
        };
        // Shoulders and arms beside the chest, the chest itself, and the
        // legs below the kilt.
        body.arms = count(150, 420, 240, 520) + count(300, 420, 390, 520);
        body.torso = count(150, 400, 390, 470);
        body.legs = count(200, 600, 340, 660);
        stbi_image_free(px);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT(bodies[i].arms, bodies[i + 1].arms) << bodies[i].muscle;
        EXPECT_LT(bodies[i].torso, bodies[i + 1].torso) << bodies[i].muscle;
        EXPECT_LT(bodies[i].legs, bodies[i + 1].legs) << bodies[i].muscle;
    }
}

}  // namespace
