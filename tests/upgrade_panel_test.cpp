// The upgrade panel inside the real main scene, on the small fixture tables.
#include <gtest/gtest.h>

#include <functional>

#include "content/scenes/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDraw.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/NotiManager.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"

namespace {

// Drives the panel by calling its button methods and pointer handlers directly, then reads back
// the saved preferences and the widgets. Levels and balance live in PlayerPrefSave, so a test can
// prepare them before Launch and have the scene start from them.
class UpgradePanelTest : public GameTest {
protected:
    // The fixture's Launch has to come first, because the controller and data manager are looked
    // up in the running scene. Income is stopped so that the exact balances checked below change
    // only through what each test does.
    void Launch() {
        GameTest::Launch();
        StopIncome();
        panel = UIController::instance->UIMainIdle;
        data = DataManager::instance.get();
    }
    static double Money() { return PlayerPrefSave::GetMoney(); }
    static int ArmStamina() {
        return PlayerPrefSave::GetLevelPart(TypePart::Arm, TypeStats::Stamina);
    }

    // Both pointers stay null until Launch has run, and the test does not own what they point to.
    UIMainIdle* panel = nullptr;
    DataManager* data = nullptr;
};

TEST_F(UpgradePanelTest, AnExactBalanceBuysAndTheCapStopsQuietly) {
    Launch();
    ASSERT_EQ(panel->levelMax, 1);                       // the first row's cap of 2
    // OnChangeMoney takes a difference, not a new balance, so 9 - Money() ends at 9 whatever the
    // start was.
    UIController::instance->OnChangeMoney(9 - Money());  // exactly the arm's stamina price
    EXPECT_EQ(panel->btnStamina->GetComponent<engine::Image>()->sprite, panel->sprUpgradeDefault);

    panel->ButtonStamina();
    EXPECT_EQ(ArmStamina(), 1);
    EXPECT_EQ(Money(), 0.0);
    // The label counts from one and the saved level from zero, so saved level 1 reads "Level 2".
    EXPECT_EQ(panel->txtLevelStamina->text, "Level 2");
    // At the cap: the max face, and a press changes and shows nothing.
    EXPECT_EQ(panel->btnStamina->GetComponent<engine::Image>()->sprite, panel->sprUpgradeMax);
    EXPECT_TRUE(panel->objMaxStamina->activeSelf());
    // Speed is still below its cap, so a balance of 0 gives it the face for missing money, not the
    // max face.
    EXPECT_EQ(panel->btnSpeed->GetComponent<engine::Image>()->sprite,
              panel->sprUpgradeNotEnoughMoney);
    // With 1000 in hand only the cap can refuse the press.
    UIController::instance->OnChangeMoney(1000);
    panel->ButtonStamina();
    EXPECT_EQ(ArmStamina(), 1);
    EXPECT_EQ(Money(), 1000.0);
    EXPECT_FALSE(NotiManager::instance->isShowNoti);
}

TEST_F(UpgradePanelTest, WithoutEnoughMoneyOnlyTheNoticeShows) {
    Launch();
    UIController::instance->OnChangeMoney(-Money() + 5);
    panel->ButtonSpeed();
    EXPECT_EQ(PlayerPrefSave::GetLevelPart(TypePart::Arm, TypeStats::Speed), 0);
    EXPECT_EQ(Money(), 5.0);
    EXPECT_TRUE(NotiManager::instance->isShowNoti);
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Not enough money");
}

TEST_F(UpgradePanelTest, HoldingBuysLevelAfterLevelUntilCapOrMoneyStops) {
    PlayerPrefSave::SetIdEnemyCurrent(1);  // caps of 3: stat levels 0 to 2
    Launch();
    const double start = Money();
    UIController::instance->OnChangeMoney(1000);
    auto* hold = panel->btnStamina->GetComponent<CheckPressAndHold>();
    // Entering the button is enough to start the buying; 60 frames of 1/60 s then give it one
    // second before the pointer leaves.
    hold->OnPointerEnter({});
    Frames(60);
    hold->OnPointerExit({});
    EXPECT_EQ(ArmStamina(), 2);  // stopped by the cap
    // The two stamina levels cost 9 and 11, so 980 of the added 1000 remains on top of the
    // starting balance.
    EXPECT_EQ(Money(), start + 1000 - 9 - 11);

    UIController::instance->OnChangeMoney(-Money() + 12);  // one speed level only
    hold = panel->btnSpeed->GetComponent<CheckPressAndHold>();
    hold->OnPointerEnter({});
    Frames(60);
    hold->OnPointerExit({});
    // Level 1 is below the cap of 2, so this time money ends the hold: 12 - 11 leaves 1, too
    // little for the next level.
    EXPECT_EQ(PlayerPrefSave::GetLevelPart(TypePart::Arm, TypeStats::Speed), 1);
    EXPECT_EQ(Money(), 1.0);
}

TEST_F(UpgradePanelTest, PartLevelsStarsAndStaminaColours) {
    Launch();
    struct Levels {
        int stamina, speed, weight, part;
    };
    // The expected part levels agree with the lowest stat and equally with the truncated mean: 2,
    // 2, 1 has a lowest of 1, and 5 / 3 also gives 1. A row such as 0, 3, 3 would tell the two
    // apart.
    for (const Levels& l : {Levels{3, 3, 4, 3}, Levels{0, 0, 2, 0}, Levels{2, 2, 1, 1}}) {
        PlayerPrefSave::SetLevelPart(TypePart::Leg, TypeStats::Stamina, l.stamina);
        PlayerPrefSave::SetLevelPart(TypePart::Leg, TypeStats::Speed, l.speed);
        PlayerPrefSave::SetLevelPart(TypePart::Leg, TypeStats::Weight, l.weight);
        EXPECT_EQ(data->PartLevelOfStats(TypePart::Leg), l.part);
    }
    struct Stars {
        int level;
        std::array<float, 3> fill;
    };
    // The three stars fill one after another over unequal spans: levels 0 to 10, 10 to 30 and 30
    // to 100. Level 65 therefore fills the third by (65 - 30) / 70 = 0.5.
    for (const Stars& s : {Stars{0, {0, 0, 0}}, Stars{5, {0.5f, 0, 0}}, Stars{10, {1, 0, 0}},
                           Stars{20, {1, 0.5f, 0}}, Stars{30, {1, 1, 0}}, Stars{65, {1, 1, 0.5f}},
                           Stars{100, {1, 1, 1}}}) {
        EXPECT_EQ(UIMainIdle::Stars(s.level), s.fill) << s.level;
    }

    // 150 spills over: the images keep their fill within 0..1.
    UIMainIdle::SetStarPart(150, panel->imgStarArm);
    EXPECT_EQ(panel->imgStarArm[2]->fillAmount(), 1.0f);

    // The full value comes from the data table, so the cases below are shares of it and survive a
    // change of the table.
    const float full = data->StaminaRow(TypePart::Arm).Stamina;
    struct Ratio {
        float stamina;
        int colour;
    };
    // Shares of 0.7 and 0.3 both take the middle colour, so the first change lies above 0.7 and
    // the second between 0.3 and 0.2.
    for (const Ratio& r :
         {Ratio{full, 0}, Ratio{0.7f * full, 1}, Ratio{0.3f * full, 1}, Ratio{0.2f * full, 2}}) {
        PlayerPrefSave::SetStaminaCurrent(TypePart::Arm, r.stamina);
        panel->OnUpdateUiStamina({});
        engine::Tweens::Kill(panel->imgProgressStamina, true);  // jump to where the bar goes
        EXPECT_EQ(panel->imgProgressStamina->color,
                  panel->colorStaminas[static_cast<std::size_t>(r.colour)])
            << r.stamina;
    }
}

TEST_F(UpgradePanelTest, ALaunchWithSavedLevelsFiresNoMilestone) {
    // Part level 2 has another muscle value and dumbbell than level 0.
    PlayerPrefSave::SetIdEnemyCurrent(1);
    // Level 2 is the highest that enemy 1 allows. Saving it before Launch makes it the starting
    // state, not a level gained during play.
    for (TypeStats s : kAllStats) PlayerPrefSave::SetLevelPart(TypePart::Arm, s, 2);
    Launch();
    EXPECT_EQ(data->LevelArm, 2);
    EXPECT_EQ(data->currentMuscle, 110.0f);
    // These strings must match the logged messages letter for letter, odd spelling included; a
    // reworded message would make the checks pass without testing anything.
    EXPECT_FALSE(engine::Log::Contains("Show Scene Tranform"));
    EXPECT_FALSE(engine::Log::Contains("show popup change dumbbel"));
}

TEST_F(UpgradePanelTest, BadgeShowsWhenEveryStatStandsAtItsCap) {
    // Level 1 is the cap of the first row, so each stat of each part starts at its limit.
    for (TypePart p : kAllParts)
        for (TypeStats s : kAllStats) PlayerPrefSave::SetLevelPart(p, s, 1);
    Launch();
    EXPECT_TRUE(panel->iconNotiFight->activeSelf());
    PlayerPrefSave::SetLevelPart(TypePart::Body, TypeStats::Weight, 0);
    // A change of 0 keeps the balance but makes the panel look at the levels again, since the line
    // above wrote only the preference.
    UIController::instance->OnChangeMoney(0);
    Frames(1);
    EXPECT_FALSE(panel->iconNotiFight->activeSelf());
}

TEST_F(UpgradePanelTest, SelectorToggleTurnsItsArrowAndSurvivesLoadingScreens) {
    Launch();
    panel->ButtonLeg();  // the next entry into training must bring back the arm
    // The arrow is found by position, so it must remain the button's first child.
    engine::Transform* chevron = panel->btnHideSelectType->transform()->GetChild(0);
    panel->ToggleSelectType();
    EXPECT_FALSE(panel->isShowSelectType);
    EXPECT_NEAR(chevron->localEulerAngles().y, 180.0f, 1e-3);
    GameStateManager::SceneIdle();
    // 300 frames are five seconds of game time for the loading screen to come and go.
    Frames(300);
    EXPECT_FALSE(panel->isShowSelectType);
    EXPECT_NEAR(chevron->localEulerAngles().y, 180.0f, 1e-3);
    EXPECT_EQ(data->CurrentPart, TypePart::Arm);
}

// Each reveal makes the revealed controls play their entrance again: a part
// switch (also to the part already selected) the stat buttons, the end of a
// loading screen the stat buttons, the stamina bar and the tournament button.
TEST_F(UpgradePanelTest, RevealsReplayTheEntranceOfWhatTheyShow) {
    Launch();
    Frames(60);  // everything at rest
    struct Case {
        const char* trigger;
        std::function<void()> fire;
        std::vector<engine::GameObject*> moving;
    };
    // The order matters: the second case repeats ButtonLeg while the first has left the leg
    // selected.
    const Case cases[] = {
        {"switch to the leg", [&] { panel->ButtonLeg(); }, {panel->parentButtonUpgrade}},
        {"the leg again", [&] { panel->ButtonLeg(); }, {panel->parentButtonUpgrade}},
        {"end of loading",
         [] { Observer::EventDispatcher::Instance()->PostEvent(EventID::OnAnimationEndLoading); },
         {panel->parentButtonUpgrade, panel->parentProgressStamina, panel->btnTournament}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        std::vector<glm::vec2> rest;
        for (engine::GameObject* o : c.moving) {
            ASSERT_TRUE(o);
            // Rest positions are read before the trigger fires, so the 36 frames of the preceding
            // case must have brought everything to a stop.
            rest.push_back(engine::RectOf(o)->anchoredPosition);
        }
        c.fire();
        Frames(6);  // 0.1 s in: on the way
        for (std::size_t i = 0; i < rest.size(); ++i)
            EXPECT_GT(glm::distance(engine::RectOf(c.moving[i])->anchoredPosition, rest[i]), 30.0f)
                << c.moving[i]->name();
        Frames(30);  // 0.6 s in: arrived
        for (std::size_t i = 0; i < rest.size(); ++i)
            EXPECT_LT(glm::distance(engine::RectOf(c.moving[i])->anchoredPosition, rest[i]), 0.5f)
                << c.moving[i]->name();
    }
}

}  // namespace
