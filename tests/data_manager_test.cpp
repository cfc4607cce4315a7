#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/training/DataManager.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

using engine::World;

namespace {

// Levels 0-1: muscle 100, dumbbell 1; level 2: muscle 110, dumbbell 1;
// level 3: muscle 110, dumbbell 2. Stamina grows with the stamina level.
DataGame SmallTables() {
    DataGame g;
    for (int level = 0; level < 4; ++level) {
        DataUpgrade row;
        row.Level = level;
        row.Muscle = level < 2 ? 100.0f : 110.0f;
        row.Weight = level < 3 ? 1 : 2;
        row.Income = 1.0 + level;
        row.Multiply = 1.0f + 0.5f * static_cast<float>(level);
        row.StaminaCost = 10;
        row.StaminaRegen = 3;
        row.Stamina = 25.0f + 5.0f * static_cast<float>(level);
        g.Upgrade.push_back(row);
    }
    return g;
}

// Records the order of the events the training manager posts.
class EventLog : public engine::Component {
public:
    std::vector<EventID> posted;
    std::vector<std::int32_t> exercises;

    void Listen(EventID id) {
        auto* hub = Observer::EventDispatcher::Instance();
        switch (id) {
            case EventID::OnShowCutSceneTransform:
                hub->RegisterListener(id, Cb(&EventLog::OnCutScene));
                break;
            case EventID::OnShowUIMuscleUp:
                hub->RegisterListener(id, Cb(&EventLog::OnMuscle));
                break;
            case EventID::OnChangeAnimTraining:
                hub->RegisterListener(id, Cb(&EventLog::OnAnim));
                break;
            case EventID::OnShowUIUnlockDumbell:
                hub->RegisterListener(id, Cb(&EventLog::OnDumbbell));
                break;
            case EventID::OnUpdateUiStamina:
                hub->RegisterListener(id, Cb(&EventLog::OnStamina));
                break;
            default:
                break;
        }
    }
    void OnCutScene(const std::any&) { posted.push_back(EventID::OnShowCutSceneTransform); }
    void OnMuscle(const std::any&) { posted.push_back(EventID::OnShowUIMuscleUp); }
    void OnAnim(const std::any& p) {
        posted.push_back(EventID::OnChangeAnimTraining);
        exercises.push_back(std::any_cast<std::int32_t>(p));
    }
    void OnDumbbell(const std::any&) { posted.push_back(EventID::OnShowUIUnlockDumbell); }
    void OnStamina(const std::any&) { posted.push_back(EventID::OnUpdateUiStamina); }

private:
    Observer::EventCallback Cb(void (EventLog::*m)(const std::any&)) {
        return Observer::EventCallback::Of(this, m);
    }
};

class DataManagerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.path()));
    }

    // One launch: a main scene with the state manager and the training
    // manager, run until training has begun.
    DataManager* Launch() {
        World::Reset();
        GameStateManager::OnStateChanged.clear();
        engine::SceneManager::SetBuildList(
            {{"Main", [this](engine::Scene&) {
                  events = engine::GameObject::Create("log")->AddComponent<EventLog>();
                  engine::GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
                  data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
                  data->dataGame = SmallTables();
                  data->spriteRank = {"rank_0", "rank_1", "rank_2"};
              }}});
        engine::SceneManager::LoadScene(0);
        Frames(1);
        return data;
    }

    static void Tap() {
        engine::Input::Queue({engine::Input::PointerEvent::Kind::Down, {500, 900}});
        Frames(1);
        engine::Input::Queue({engine::Input::PointerEvent::Kind::Up, {500, 900}});
    }
    static float Stamina(TypePart p) { return PlayerPrefSave::GetStaminaCurrent(p); }

    PrefsTestDir dir;
    DataManager* data = nullptr;
    EventLog* events = nullptr;
};

TEST_F(DataManagerTest, FirstLaunchSeedsTheStoreAndEveryLaunchCounts) {
    PlayerPrefSave::SetCurrentPart(TypePart::Leg);  // not kept: training starts on the arm
    Launch();
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 100.0);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Money"), "100");
    EXPECT_EQ(PlayerPrefSave::GetGem(), 0.0);
    for (TypePart p : kAllParts) EXPECT_EQ(Stamina(p), 25.0f);
    EXPECT_EQ(PlayerPrefSave::GetCountPlayGame(), 1);
    EXPECT_EQ(data->CurrentPart, TypePart::Arm);
    EXPECT_EQ(PlayerPrefSave::GetCurrentPart(), TypePart::Arm);

    PlayerPrefSave::SetMoney(42);
    Launch();
    EXPECT_EQ(PlayerPrefSave::GetCountPlayGame(), 2);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 42.0);  // seeded only once
}

TEST_F(DataManagerTest, TapsSpendStaminaOnlyOffTheInterfaceAndOnlyWhileInUse) {
    Launch();
    events->Listen(EventID::OnUpdateUiStamina);

    // A tap on an interface element changes nothing and posts nothing.
    engine::GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine::CreateUIObject("panel", canvas->transform());
    engine::RectOf(panel)->Stretch();
    panel->AddComponent<engine::Image>();
    Tap();
    EXPECT_EQ(Stamina(TypePart::Arm), 25.0f);
    EXPECT_TRUE(events->posted.empty());
    panel->SetActive(false);

    // 25 -> 15 -> 5; then 5 < cost while in use empties the part to 0.
    Tap();
    EXPECT_TRUE(data->useStaminaArm);
    EXPECT_EQ(Stamina(TypePart::Arm), 15.0f);
    Tap();
    Tap();
    EXPECT_EQ(Stamina(TypePart::Arm), 0.0f);
    EXPECT_EQ(events->posted.size(), 3u);

    // Not in use any more: a tap that cannot pay only refreshes the bar.
    Frames(130);
    EXPECT_FALSE(data->useStaminaArm);
    const float before = Stamina(TypePart::Arm);
    PlayerPrefSave::SetStaminaCurrent(TypePart::Arm, 4);
    Tap();
    EXPECT_EQ(Stamina(TypePart::Arm), 4.0f);
    EXPECT_FALSE(data->useStaminaArm);
    EXPECT_GT(before, 0.0f);  // it had begun to regenerate
}

TEST_F(DataManagerTest, ExactCostEmptiesAndTheInUsePartAloneStopsRegenerating) {
    Launch();  // frame 1: recovery starts, its ticks come at frames 61, 121, ...
    PlayerPrefSave::SetStaminaCurrent(TypePart::Arm, 10);
    PlayerPrefSave::SetStaminaCurrent(TypePart::Leg, 20);
    PlayerPrefSave::SetStaminaCurrent(TypePart::Body, 24);
    Tap();  // frame 2
    EXPECT_TRUE(data->useStaminaArm);
    EXPECT_EQ(Stamina(TypePart::Arm), 0.0f);

    // The tick at frame 61 skips the arm, still in use; the body stops at
    // its maximum of 25.
    Frames(59);
    EXPECT_TRUE(data->useStaminaArm);
    EXPECT_EQ(Stamina(TypePart::Arm), 0.0f);
    EXPECT_EQ(Stamina(TypePart::Leg), 23.0f);
    EXPECT_EQ(Stamina(TypePart::Body), 25.0f);

    // One second after the paying tap every part regenerates again.
    Frames(1);
    EXPECT_FALSE(data->useStaminaArm);
    Frames(59);
    EXPECT_EQ(Stamina(TypePart::Arm), 3.0f);
    EXPECT_EQ(Stamina(TypePart::Body), 25.0f);
}

TEST_F(DataManagerTest, PayingTapsWithinASecondKeepThePartInUse) {
    Launch();
    PlayerPrefSave::SetStaminaCurrent(TypePart::Arm, 25);
    // Ten taps, one every six frames: two pay (25 -> 15 -> 5), the third
    // empties the part, the rest find it empty but it is still in use.
    for (int i = 0; i < 10; ++i) {
        Tap();
        Frames(5);
    }
    EXPECT_EQ(Stamina(TypePart::Arm), 0.0f);
    EXPECT_TRUE(data->useStaminaArm);
    Frames(120);
    EXPECT_FALSE(data->useStaminaArm);
    EXPECT_GT(Stamina(TypePart::Arm), 0.0f);
}

TEST_F(DataManagerTest, RaisingThePartLevelFiresBothMilestonesInOrder) {
    Launch();
    for (EventID id : {EventID::OnShowCutSceneTransform, EventID::OnShowUIMuscleUp,
                       EventID::OnChangeAnimTraining, EventID::OnShowUIUnlockDumbell})
        events->Listen(id);
    PlayerPrefSave::SetCurrentExWithPart(1);

    data->LevelArm = 1;  // same muscle, same dumbbell: no milestone
    Frames(1);
    EXPECT_TRUE(events->posted.empty());

    data->LevelArm = 3;  // muscle 100 -> 110 and dumbbell 1 -> 2 in one frame
    Frames(1);
    EXPECT_EQ(events->posted, (std::vector<EventID>{
                                  EventID::OnShowCutSceneTransform, EventID::OnShowUIMuscleUp,
                                  EventID::OnChangeAnimTraining, EventID::OnShowUIUnlockDumbell}));
    EXPECT_EQ(events->exercises, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(engine::Log::Contains("Show Scene Tranform"));
    EXPECT_TRUE(engine::Log::Contains("show popup change dumbbel"));
    EXPECT_EQ(data->income, 4.0 * 2.5 + 1.0 + 1.0);

    // Switching to a part at another level records its values: no milestone.
    events->posted.clear();
    data->OnChangePart(TypePart::Leg);
    Frames(2);
    EXPECT_EQ(events->posted, (std::vector<EventID>{EventID::OnChangeAnimTraining}));
}

TEST_F(DataManagerTest, NothingButRecoveryRunsOutsideTraining) {
    Launch();
    GameStateManager::SceneKegTossing();
    PlayerPrefSave::SetStaminaCurrent(TypePart::Arm, 10);
    Tap();
    data->LevelArm = 3;
    Frames(61);
    EXPECT_FALSE(data->useStaminaArm);
    EXPECT_EQ(Stamina(TypePart::Arm), 13.0f);  // recovered, never spent
    EXPECT_FALSE(engine::Log::Contains("Show Scene Tranform"));
}

TEST_F(DataManagerTest, RankSpritesClampAndTheBadgeNeedsEveryPartAtItsCap) {
    Launch();
    struct Case {
        int idEnemy;
        std::string current, next;
    };
    for (const Case& c :
         {Case{0, "rank_0", "rank_1"}, Case{4, "rank_0", "rank_1"}, Case{5, "rank_1", "rank_2"},
          Case{14, "rank_2", "rank_2"}, Case{99, "rank_2", "rank_2"}}) {
        PlayerPrefSave::SetIdEnemyCurrent(c.idEnemy);
        EXPECT_EQ(data->GetSpriteRankCurrent(), c.current) << c.idEnemy;
        EXPECT_EQ(data->GetSpriteRankNext(), c.next) << c.idEnemy;
    }

    // Every part must stand at its own cap - 1: any one below keeps the badge off.
    data->maxArm = 3, data->maxLeg = 4, data->maxBody = 2;
    struct Levels {
        int arm, leg, body;
        bool atCap;
    };
    for (const Levels& l : {Levels{2, 3, 1, true}, Levels{1, 3, 1, false}, Levels{2, 2, 1, false},
                            Levels{2, 3, 0, false}, Levels{0, 0, 0, false}}) {
        data->LevelArm = l.arm, data->LevelLeg = l.leg, data->LevelBody = l.body;
        EXPECT_EQ(data->AllPartsAtCap(), l.atCap) << l.arm << " " << l.leg << " " << l.body;
    }
}

}  // namespace
