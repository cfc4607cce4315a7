// The tournament's screens in the real main scene: the info popup behind the
// tournament button, the toss screen, and the result popup.
#include <gtest/gtest.h>

#include "engine/render/Scene3D.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseUI.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/NotiManager.h"
#include "game/tournament/KegTossingController.h"
#include "game/tournament/UIInfoBattle.h"
#include "game/tournament/UIMiniGameKegTossing.h"
#include "game/tournament/UIResult.h"
#include "tests/ad_network_fixture.h"
#include "tests/prefs_fault_vfs.h"

namespace {

using engine::GameObject;

// A frame of the game.
void Step() {
    engine::World::Step(1.0f / 60.0f);
}

// A press and release on the object, as a finger would do it.
void Click(const std::string& path) {
    const auto found = engine::World::FindByPath(path);
    ASSERT_EQ(found.size(), 1u) << path;
    const auto point = engine::EventSystem::ScreenPointOf(found[0]);
    ASSERT_TRUE(point) << path;
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Down, *point});
    Step();
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Up, *point});
    Step();
}

bool Shown(const engine::Component* screen) {
    return screen->GetComponent<BaseUI>()->canvasGroup->interactable;
}

void Post(EventID id, const std::any& payload) {
    Observer::EventDispatcher::Instance()->PostEvent(id, payload);
}

class TournamentScreensTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Launch();
        info = Find<UIInfoBattle>("UIInfoBattle");
        toss = Find<UIMiniGameKegTossing>("UIMiniGameKegTossing");
        result = Find<UIResult>("UIResult");
        ASSERT_TRUE(info && toss && result);
    }
    void TearDown() override {
        engine::Input::screenSize = {1080.0f, 1920.0f};
        GameTest::TearDown();
    }

    // What the character on the popups is playing.
    static std::string CharacterPose() {
        auto* animator = Find<engine::Animator>("PopupCharacter");
        return animator ? animator->GetCurrentStateName() : "";
    }

    UIInfoBattle* info = nullptr;
    UIMiniGameKegTossing* toss = nullptr;
    UIResult* result = nullptr;
};

TEST_F(TournamentScreensTest, TheInfoPopupShowsWhereTheLadderStandsAtEveryOpening) {
    struct Case {
        int step;
        int markers;  // shown: the battles won in this block and the coming one
        const char* rank;
        const char* next;
        const char* name;  // the fixture ladder has two rows; later steps meet the last
    };
    const Case cases[] = {
        {0, 1, "rank_0", "rank_1", "Olaf, Son of Oak"},
        {4, 5, "rank_0", "rank_1", "Hank \"The Hammer\" Holm"},
        {5, 1, "rank_1", "rank_2", "Hank \"The Hammer\" Holm"},
        {7, 3, "rank_1", "rank_2", "Hank \"The Hammer\" Holm"},
    };
    auto* filming = Find<engine::Camera>("PopupCharacterCamera");
    ASSERT_TRUE(filming);
    EXPECT_FALSE(filming->enabled());  // nobody sees the character yet
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        PlayerPrefSave::SetIdEnemyCurrent(c.step);
        Click("btnTournament");
        Frames(30);
        ASSERT_TRUE(Shown(info));
        EXPECT_TRUE(filming->enabled());
        EXPECT_EQ(CharacterPose().rfind("Idle", 0), 0u) << CharacterPose();
        EXPECT_EQ(info->imgRankCurrent->sprite->name, c.rank);
        EXPECT_EQ(info->imgRankNext->sprite->name, c.next);
        EXPECT_EQ(info->txtNameEnemy->text, c.name);
        int shown = 0;
        for (GameObject* marker : info->listBattle) shown += marker->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.markers);
        EXPECT_LT(glm::distance(info->arrowCurrentBattle->position(),
                                info->listBattle[c.step % 5]->transform()->position()),
                  0.01f);
        info->popup->HidePopup(false);
        Frames(1);
        EXPECT_FALSE(filming->enabled());
    }
}

// The character is filmed at twice the size its spot covers once the popup
// has settled (a quarter of its layout size on a quarter-size screen), and
// holds no picture to speak of before a popup shows it or after.
TEST_F(TournamentScreensTest, ThePopupCharacterIsFilmedAtTheSizeItIsShown) {
    auto* filming = Find<engine::Camera>("PopupCharacterCamera");
    ASSERT_TRUE(filming && filming->targetTexture);
    EXPECT_LE(filming->targetTexture->width() * filming->targetTexture->height(), 1);
    engine::Input::screenSize = {270.0f, 480.0f};
    Step();
    Click("btnTournament");
    Frames(30);
    ASSERT_TRUE(Shown(info));
    const auto spot = engine::World::FindByPath("UIInfoBattle/panel/character");
    ASSERT_EQ(spot.size(), 1u);
    glm::vec3 corners[4];  // bottom-left, top-left, top-right, bottom-right
    engine::RectOf(spot[0])->WorldCorners(corners);
    EXPECT_NEAR(filming->targetTexture->width(), 2 * (corners[2].x - corners[0].x), 2.0f);
    EXPECT_NEAR(filming->targetTexture->height(), 2 * (corners[1].y - corners[0].y), 2.0f);
    info->popup->HidePopup(false);
    Frames(1);
    EXPECT_LE(filming->targetTexture->width() * filming->targetTexture->height(), 1);
}

TEST_F(TournamentScreensTest, FightLeavesTrainingForTheMatchWithTheOpponentsName) {
    PlayerPrefSave::SetIdEnemyCurrent(1);
    Click("btnTournament");
    Frames(30);
    Click("btnFight");
    EXPECT_FALSE(Shown(info));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneKegTossing);
    EXPECT_TRUE(Shown(toss));
    EXPECT_EQ(toss->objNameEnemy->transform()
                  ->GetChild(0)
                  ->gameObject()
                  ->GetComponent<engine::Text>()
                  ->text,
              "Hank \"The Hammer\" Holm");
}

TEST_F(TournamentScreensTest, TheTossScreenFollowsTheMatchPhase) {
    // Any state but the match leaves the screen as it is.
    GameStateManager::SceneMainUI();
    Frames(1);
    EXPECT_FALSE(Shown(toss));

    Post(EventID::OnUpdateUIKegTossing, MessageUIMiniGameKegTossing{StatusKegTossing::Ready});
    EXPECT_EQ(toss->arrow->anchoredPosition, glm::vec2(-215, 57));
    EXPECT_TRUE(toss->objButtonToss->activeSelf());
    Frames(30);  // half a second: half way along
    EXPECT_NEAR(toss->arrow->anchoredPosition.x, 0.0f, 1.0f);
    Frames(60);  // and back from the right end
    EXPECT_NEAR(toss->arrow->anchoredPosition.x, 0.0f, 1.0f);
    EXPECT_EQ(toss->arrow->anchoredPosition.y, 57.0f);

    // A tap without a match freezes the arrow and does nothing more.
    toss->BtnToss();
    const float frozen = toss->arrow->anchoredPosition.x;
    Frames(20);
    EXPECT_EQ(toss->arrow->anchoredPosition.x, frozen);
    // Every new exchange starts the arrow again from the left end.
    Post(EventID::OnUpdateUIKegTossing, MessageUIMiniGameKegTossing{StatusKegTossing::Ready});
    EXPECT_EQ(toss->arrow->anchoredPosition, glm::vec2(-215, 57));

    Post(EventID::OnUpdateUIKegTossing, MessageUIMiniGameKegTossing{StatusKegTossing::Throw});
    EXPECT_FALSE(toss->objButtonToss->activeSelf());
    toss->popup->ShowPopup(false);
    Post(EventID::OnUpdateUIKegTossing, MessageUIMiniGameKegTossing{StatusKegTossing::Result});
    EXPECT_FALSE(Shown(toss));
}

TEST_F(TournamentScreensTest, AWinMovesTheLadderOnAtOnceAndPaysOnlyOnCollect) {
    StopIncome();
    PlayerPrefSave::SetIdEnemyCurrent(1);  // EnemyID 2: 1600 for a win
    const double before = PlayerPrefSave::GetMoney();
    Post(EventID::OnShowUIResult, MessageUiResult{true});
    EXPECT_EQ(PlayerPrefSave::GetIdEnemyCurrent(), 2);
    EXPECT_TRUE(result->objWin->activeSelf());
    EXPECT_FALSE(result->objLose->activeSelf());
    EXPECT_EQ(result->txtRewardWin->text, "+1,6K");
    Frames(1);
    EXPECT_EQ(CharacterPose(), "Happy");
    Frames(170);  // the characters' animations first
    EXPECT_FALSE(Shown(result));
    Frames(20);
    EXPECT_TRUE(Shown(result));
    EXPECT_EQ(CharacterPose(), "Happy");  // still cheering when the page opens
    EXPECT_TRUE(engine::Log::Count("showpopup") == 1);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before);

    Frames(60);  // the buttons pop in
    Click("objWin/btnNoThankWin");
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before + 1600);
    EXPECT_FALSE(Shown(result));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneIdle);
}

TEST_F(TournamentScreensTest, ALossKeepsTheLadderAndItsAdButtonSaysWhenNoAdCanPlay) {
    StopIncome();
    PlayerPrefSave::SetIdEnemyCurrent(0);
    const double before = PlayerPrefSave::GetMoney();
    Post(EventID::OnShowUIResult, MessageUiResult{false});
    EXPECT_EQ(PlayerPrefSave::GetIdEnemyCurrent(), 0);
    EXPECT_FALSE(result->objWin->activeSelf());
    EXPECT_TRUE(result->objLose->activeSelf());
    EXPECT_EQ(result->txtRewardLose->text, "+80");
    Frames(1);
    EXPECT_EQ(CharacterPose(), "Sad");
    Frames(250);  // the page and its buttons are in
    ASSERT_TRUE(Shown(result));
    EXPECT_EQ(CharacterPose(), "Sad");

    Click("objLose/btnAdsLose");
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Ad not available!");
    EXPECT_TRUE(Shown(result));  // the page stays, its buttons usable
    EXPECT_TRUE(result->btnNoThankLose->interactable);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before);
    Click("objLose/btnNoThankLose");
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before + 80);
}

// The result popup on the local ad network, with short ads.
class TournamentAdTest : public AdNetworkTest {
protected:
    void SetUp() override {
        AdNetworkTest::SetUp();
        network = std::make_shared<engine::LocalAdNetwork>(Quick(), 5);
        engine::Services::Install({network, nullptr, nullptr, nullptr, nullptr});
        Launch();
        if (network->CloseFullScreen()) Frames(30);  // the app-open ad that greets a launch
        result = Find<UIResult>("UIResult");
        ASSERT_TRUE(result);
    }
    std::shared_ptr<engine::LocalAdNetwork> network;
    UIResult* result = nullptr;
};

TEST_F(TournamentAdTest, AWatchedAdPaysFiveTimesOnceAndLocksThePageUntilTheReturn) {
    StopIncome();
    PlayerPrefSave::SetIdEnemyCurrent(0);  // EnemyID 1: 800 for a win
    GameStateManager::SceneKegTossing();
    Post(EventID::OnShowUIResult, MessageUiResult{true});
    Frames(250);
    ASSERT_TRUE(Shown(result));
    const double before = PlayerPrefSave::GetMoney();
    Click("objWin/btnAdsWin");
    Frames(80);  // watched past its reward
    ASSERT_TRUE(network->CloseFullScreen());
    Frames(40);  // the reward reaches the game after the close
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before + 5 * 800);
    // During the two seconds before the return nothing pays again.
    for (const char* button : {"objWin/btnNoThankWin", "objWin/btnAdsWin"}) {
        Click(button);
        Frames(10);
    }
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before + 5 * 800);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneKegTossing);
    Frames(120);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneIdle);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before + 5 * 800);
}

// The store as the match's end writes it.
class TournamentStoreTest : public TournamentScreensTest {
protected:
    void SetUp() override {
        fault_vfs::Install();
        TournamentScreensTest::SetUp();
    }
    void TearDown() override {
        fault_vfs::Heal();
        TournamentScreensTest::TearDown();
    }
};

TEST_F(TournamentStoreTest, AWonMatchSavesTheLossesAndTheLadderStepAsOneCommit) {
    PlayerPrefSave::SetTotalLose(2);
    auto* referee = GameObject::Create("Referee")->AddComponent<KegTossingController>();
    Frames(1);
    referee->isPlayerThrowComplete = true;
    referee->isEnemyThrowComplete = false;
    const std::size_t commits = fault_vfs::Commits();
    referee->EndThrow();
    EXPECT_EQ(fault_vfs::Commits(), commits + 1);
    EXPECT_EQ(PlayerPrefSave::GetTotalLose(), 0);
    EXPECT_EQ(PlayerPrefSave::GetIdEnemyCurrent(), 1);
}

}  // namespace
