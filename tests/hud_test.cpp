// The HUD and the settings popup in the real main scene: the developer's
// money button, the HUD leaving for a match and coming back, and quitting.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/InputScript.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"

namespace {

class HudTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Launch();
        StopIncome();
        hud = UIController::instance->UIMain;
    }
    std::vector<engine::GameObject*> Hud() const {
        return {hud->objMoney, hud->objSetting, hud->objRemoveAds};
    }
    UIMain* hud = nullptr;
};

class PostCounter : public engine::Component {
public:
    int posts = 0;
    void OnPost(const std::any&) { ++posts; }
};

TEST_F(HudTest, TestMoneyPaysOnlyUnderTheTestSwitch) {
    auto* counter = engine::GameObject::Create("counter")->AddComponent<PostCounter>();
    Observer::EventDispatcher::Instance()->RegisterListener(
        EventID::OnChangeMoney, Observer::EventCallback::Of(counter, &PostCounter::OnPost));
    const double before = PlayerPrefSave::GetMoney();
    DataManager::instance->isTest = false;
    hud->TestMoney();
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before);
    EXPECT_EQ(counter->posts, 0);
    DataManager::instance->isTest = true;
    hud->TestMoney();
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before + 1e11);
    EXPECT_EQ(counter->posts, 1);
}

// A match takes the HUD away when its loading screen ends; the next idle
// loading screen brings every piece back, sliding in again.
TEST_F(HudTest, TheHudLeavesForAMatchAndSlidesBackAfterIt) {
    std::vector<glm::vec2> rest;
    for (engine::GameObject* o : Hud()) rest.push_back(engine::RectOf(o)->anchoredPosition);
    GameStateManager::SceneKegTossing();
    Frames(300);  // through the match's loading screen
    for (engine::GameObject* o : Hud()) EXPECT_FALSE(o->activeSelf()) << o->name();

    GameStateManager::SceneIdle();
    bool moved = false;
    for (int i = 0; i < 300 && !moved; ++i) {
        Frames(1);
        for (std::size_t k = 0; k < rest.size(); ++k)
            moved |= Hud()[k]->activeSelf() &&
                     glm::distance(engine::RectOf(Hud()[k])->anchoredPosition, rest[k]) > 30.0f;
    }
    EXPECT_TRUE(moved);  // seen on the way in
    Frames(60);
    for (std::size_t k = 0; k < rest.size(); ++k) {
        EXPECT_TRUE(Hud()[k]->activeSelf()) << Hud()[k]->name();
        EXPECT_LT(glm::distance(engine::RectOf(Hud()[k])->anchoredPosition, rest[k]), 0.5f);
    }
}

// Quit in the settings popup ends the game two seconds after the press.
TEST_F(HudTest, QuitEndsTheRunTwoSecondsAfterThePress) {
    const double now = engine::Time::unscaledTime;
    const auto script =
        engine::ParseInputScript(std::to_string(now + 0.5) + " click objSetting\n" +
                                 std::to_string(now + 1.5) + " click UISetting/panel/btnQuit\n");
    ASSERT_TRUE(script.ok()) << script.error;
    engine::AppRun run;
    run.seconds = now + 30.0;
    run.script = script.commands;
    EXPECT_EQ(engine::Application::Run(run), 0);
    // The click lands a frame after its time; the quit two seconds later.
    EXPECT_NEAR(engine::Time::unscaledTime, now + 3.5, 0.1);
}

}  // namespace
