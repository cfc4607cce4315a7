// A whole tournament match through the real executable: the tournament
// button, the info popup's fight button, taps on the toss button, the
// result page's collect button, and the ladder and money in prefs.db.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "game/core/PlayerPrefSave.h"
#include "tests/game_run.h"
#include "tests/picture.h"

namespace {

// The match scene's first exchange starts 6.5 s into a run whose fight
// button is pressed at 6.5 s; its arrow then crosses the green middle every
// second (it slides 1 s each way). Presses release a frame later, when the
// tap is judged, so a press at 10.0 s stops the arrow in the middle. A good
// throw takes 2.6 s from the tap to the next exchange, whose arrow crosses
// the middle 0.5 s later: the next green press is 3.1 s after the last.
constexpr double kFirstGreenPress = 10.0;
constexpr double kNextExchange = 3.1;

class TournamentRunTest : public GameRunTest {
protected:
    // Clicks through to a match; `taps` presses of the toss button from
    // `firstTap` on, `kNextExchange` apart; the page's collect button at
    // `collect`.
    static std::string Script(double firstTap, int taps, const std::string& collect,
                              double collectAt) {
        std::ostringstream s;
        s << "5.0 click btnTournament\n6.5 click btnFight\n";
        for (int i = 0; i < taps; ++i)
            s << firstTap + kNextExchange * i << " click objButtonToss\n";
        s << collectAt << " click " << collect << "\n";
        return s.str();
    }

    struct Saved {
        int idEnemyCurrent, totalLose;
        double money;
    };
    Saved Read() {
        Saved saved{};
        Store([&] {
            saved = {PlayerPrefSave::GetIdEnemyCurrent(), PlayerPrefSave::GetTotalLose(),
                     PlayerPrefSave::GetMoney()};
        });
        return saved;
    }
};

TEST_F(TournamentRunTest, AStoreAtTheCapsWinsOnGreenTapsAndClimbsTheLadder) {
    // Every stat at cap - 1 of the first step: arm level 5, keg level 2,
    // green throws 3; the first opponent (level 1) cannot carry weight 3.
    // With this seed it carries weight 2, so only green taps win here.
    Store([] {
        PlayerPrefSave::SetCountPlayGame(1);
        PlayerPrefSave::SetMoney(1000);
        for (TypePart part : kAllParts)
            for (TypeStats stat : kAllStats) PlayerPrefSave::SetLevelPart(part, stat, 5);
    });
    ASSERT_EQ(
        Run("--seed 23 --seconds 29", Script(kFirstGreenPress, 4, "objWin/btnNoThankWin", 26.5)), 0)
        << log;
    const Saved saved = Read();
    EXPECT_EQ(saved.idEnemyCurrent, 1);
    EXPECT_EQ(saved.totalLose, 0);
    EXPECT_GE(saved.money, 1000 + 800);  // the win pays 800; idle income comes on top
    EXPECT_EQ(Count(log, "showpopup"), 1u);
    EXPECT_EQ(Count(log, "unload SceneKegTossing"), 1u) << "back to training";

    // Back in training the next step's caps hold: a stat stopped at the old
    // cap - 1 rises again.
    ASSERT_EQ(Run("--seconds 7", "6.0 click btnStamina\n"), 0) << log;
    int stamina = 0;
    Store([&] { stamina = PlayerPrefSave::GetLevelPart(TypePart::Arm, TypeStats::Stamina); });
    EXPECT_EQ(stamina, 6);
}

TEST_F(TournamentRunTest, ARedTapWithAWeakArmLosesAndTheLadderStays) {
    // A first launch: arm level 0 throws keg level 0, a red tap level -1,
    // which fails the first keg. A press whole seconds after the exchange
    // started finds the arrow at one of the red ends.
    ASSERT_EQ(Run("--seed 7 --seconds 21", Script(11.5, 1, "objLose/btnNoThankLose", 18.0)), 0)
        << log;
    const Saved saved = Read();
    EXPECT_EQ(saved.idEnemyCurrent, 0);
    EXPECT_EQ(saved.totalLose, 1);
    EXPECT_GE(saved.money, 100 + 80);  // the loss pays a tenth
    EXPECT_EQ(Count(log, "unload SceneKegTossing"), 1u) << "back to training";
}

TEST_F(TournamentRunTest, TheTimingBarIsDrawnWhereItsZonesAreRead) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    // The toss screen during the first exchange, in the 540x960 shot: the
    // bar's centre is 380 reference units above the bottom, and it is shown
    // at twice its layout size, so one zone unit is one pixel here.
    const auto shot = dir.path() / "bar.png";
    ASSERT_EQ(Run("--seconds 12 --screenshot " + shot.string() + " --at 11.5",
                  "5.0 click btnTournament\n6.5 click btnFight\n"),
              0)
        << log;
    const Picture picture = Picture::Load(shot);
    ASSERT_EQ(picture.width, 540);
    const int centreX = 270, centreY = 960 - 190;
    auto green = [](glm::ivec3 c) { return c.g > c.r + 40 && c.g > c.b + 40; };
    auto yellow = [](glm::ivec3 c) { return c.r > 150 && c.g > 110 && c.b < c.g - 60; };
    auto red = [](glm::ivec3 c) { return c.r > c.g + 70 && c.r > c.b + 50; };
    struct Case {
        int x;  // zone units from the centre
        const char* zone;
    };
    for (const Case& c :
         {Case{-28, "green"}, Case{28, "green"}, Case{-42, "yellow"}, Case{42, "yellow"},
          Case{-118, "yellow"}, Case{118, "yellow"}, Case{-132, "red"}, Case{132, "red"},
          Case{-200, "red"}, Case{200, "red"}}) {
        const std::string zone = c.zone;
        const auto test = zone == "green"    ? std::function<bool(glm::ivec3)>(green)
                          : zone == "yellow" ? std::function<bool(glm::ivec3)>(yellow)
                                             : std::function<bool(glm::ivec3)>(red);
        const int x = centreX + c.x;
        EXPECT_GT(picture.Share(x - 2, centreY - 6, x + 3, centreY + 6, test), 0.5f)
            << "x " << c.x << " should be " << zone;
    }
}

}  // namespace
