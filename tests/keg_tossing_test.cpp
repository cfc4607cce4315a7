// The keg tossing match: the referee's set-up and draw, the exchanges, the
// throwers' flights, and the toss screen's zones.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/physics/Collider.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/Services.h"
#include "engine/render/Scene3D.h"
#include "engine/render/VirtualCamera.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/tournament/CameraShake.h"
#include "game/tournament/CircleColorController.h"
#include "game/tournament/ItemColor.h"
#include "game/tournament/KegTossingController.h"
#include "game/tournament/ThrowKeg.h"
#include "game/tournament/UIMiniGameKegTossing.h"
#include "game/tournament/ZoomCameraLens.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"

namespace {

using engine::GameObject;

TEST(EnemyDraw, ARollPicksTheFirstEntryWhoseRunningSumPassesIt) {
    struct Case {
        std::vector<float> percent;
        int roll;
        int level;  // base 5
    };
    const Case cases[] = {
        {{20, 50, 30}, 0, 4},
        {{20, 50, 30}, 19, 4},
        {{20, 50, 30}, 20, 5},  // a roll equal to the running sum does not take the entry
        {{20, 50, 30}, 69, 5},
        {{20, 50, 30}, 70, 6},
        {{20, 50, 30}, 99, 6},
        {{20, 50}, 70, 5},  // what a short profile leaves to 100 is the base
        {{20, 50}, 99, 5},
        {{20}, 19, 4},
        {{20}, 20, 5},
        {{}, 0, 5},  // an empty profile always gives the base
        {{}, 99, 5},
        {{0, 0, 100}, 0, 6},
        {{10, 10, 10, 70}, 35, 6},  // entries past the third count as +1
    };
    for (const Case& c : cases)
        EXPECT_EQ(KegTossingController::EnemyLevel(5, SkillLevel{c.percent}, c.roll), c.level)
            << "roll " << c.roll << " over " << c.percent.size() << " entries";
}

TEST(PlayerStrength, RedLowersGreenRaisesTheRestKeep) {
    struct Case {
        ColorSection section;
        int level;
    };
    for (const Case& c :
         {Case{ColorSection::Red, 4}, Case{ColorSection::Orange, 5}, Case{ColorSection::Yellow, 5},
          Case{ColorSection::LightGreen, 5}, Case{ColorSection::Green, 6}})
        EXPECT_EQ(KegTossingController::PlayerLevel(5, c.section), c.level);
}

TEST(TimingBar, ZoneBoundsBelongToTheOuterZone) {
    struct Case {
        float x;
        ColorSection section;
    };
    for (const Case& c : {Case{0, ColorSection::Green}, Case{34.9f, ColorSection::Green},
                          Case{-34.9f, ColorSection::Green}, Case{35, ColorSection::Yellow},
                          Case{-35, ColorSection::Yellow}, Case{124.9f, ColorSection::Yellow},
                          Case{-124.9f, ColorSection::Yellow}, Case{125, ColorSection::Red},
                          Case{-125, ColorSection::Red}, Case{215, ColorSection::Red},
                          Case{-215, ColorSection::Red}})
        EXPECT_EQ(UIMiniGameKegTossing::ZoneAt(c.x), c.section) << "x " << c.x;
}

// Listens to what the referee posts.
class Recorder : public engine::Component {
public:
    std::vector<StatusKegTossing> phases;
    std::optional<bool> result;
    double resultTime = -1;
    int results = 0;

    void OnUpdate(const std::any& obj) {
        phases.push_back(std::any_cast<MessageUIMiniGameKegTossing>(obj).statusKeg);
    }
    void OnResult(const std::any& obj) {
        result = std::any_cast<MessageUiResult>(obj).isWin;
        resultTime = engine::Time::time;
        ++results;
    }

protected:
    void OnEnable() override {
        auto* hub = Observer::EventDispatcher::Instance();
        hub->RegisterListener(EventID::OnUpdateUIKegTossing,
                              Observer::EventCallback::Of(this, &Recorder::OnUpdate));
        hub->RegisterListener(EventID::OnShowUIResult,
                              Observer::EventCallback::Of(this, &Recorder::OnResult));
    }
};

// A referee with two throwers (no animators: the tests release the kegs),
// on the fixture tables, in a fresh store, without the game's scenes.
class MatchTest : public GameTest {
protected:
    // Builds the match at ladder step `step` with the given losses in a row
    // and arm level, and runs its first frame.
    void Start(int step = 0, int totalLose = 0, int levelArm = 2,
               std::vector<SkillLevel> skills = {{{0, 100, 0}}}) {
        Build(step, totalLose, levelArm, std::move(skills));
        Frames(1);
    }
    void Build(int step, int totalLose, int levelArm, std::vector<SkillLevel> skills) {
        PlayerPrefSave::SetIdEnemyCurrent(step);
        PlayerPrefSave::SetTotalLose(totalLose);
        engine::ComponentBatch batch;  // everything wakes once set up
        auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
        data->dataGame = content->dataGame;
        data->LevelArm = levelArm;
        recorder = GameObject::Create("Recorder")->AddComponent<Recorder>();
        player = Thrower("Player", true);
        enemy = Thrower("Enemy", false);
        referee = GameObject::Create("Referee")->AddComponent<KegTossingController>();
        referee->KegPlayer = player;
        referee->KegEnemy = enemy;
        referee->skillLevels = std::move(skills);
        meshes = {engine::Mesh::Box(glm::vec3(0.3f)), engine::Mesh::Box(glm::vec3(0.4f))};
        referee->meshKeg = meshes;
        fx = GameObject::Create("Confetti");
        fx->SetActive(false);
        referee->objFxWin = {fx};
    }

    ThrowKeg* Thrower(const std::string& name, bool isPlayer) {
        GameObject* root = GameObject::Create(name);
        GameObject* hand = GameObject::Create(name + "Hand", root->transform());
        hand->transform()->localPosition = {isPlayer ? -1.0f : 1.0f, 1.5f, 0.0f};
        GameObject* keg = GameObject::Create(name + "Keg", hand->transform());
        keg->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(glm::vec3(0.3f)), nullptr);
        GameObject::Create("Label", keg->transform())->AddComponent<engine::TextMesh3D>();
        auto* side = root->AddComponent<ThrowKeg>();
        side->isPlayer = isPlayer;
        side->objKeg = keg;
        side->targetFollow = hand->transform();
        for (int i = 0; i < 4; ++i) {
            GameObject* point = GameObject::Create(name + "Point" + std::to_string(i));
            const float f = static_cast<float>(i);
            point->transform()->localPosition = {0.0f, 1.0f + f, 2.0f * f};
            side->listPoints.push_back(point);
        }
        return side;
    }

    // One exchange at a tapped colour: both kegs released at once, then
    // enough time for the player's report.
    void Exchange(ColorSection color) {
        referee->ThrowObject(color);
        player->Throw();
        enemy->Throw();
        Frames(150);
    }

    static std::string Label(ThrowKeg* side) {
        return side->objKeg->transform()
            ->GetChild(0)
            ->gameObject()
            ->GetComponent<engine::TextMesh3D>()
            ->text;
    }

    std::vector<engine::MeshRef> meshes;
    Recorder* recorder = nullptr;
    ThrowKeg* player = nullptr;
    ThrowKeg* enemy = nullptr;
    KegTossingController* referee = nullptr;
    GameObject* fx = nullptr;
};

TEST_F(MatchTest, SetUpReadsTheOpponentRowAndDressesBothKegs) {
    // Step 1: EnemyID 2, start weight 1 (25 kg, keg model 0), enemy level 2.
    Start(1, 0, 3);
    EXPECT_EQ(KegTossingController::instance.get(), referee);
    EXPECT_EQ(referee->idEnemyCurrent, 2);
    EXPECT_EQ(referee->indexEnemyInList, 1);
    EXPECT_EQ(referee->startWeight, 1);
    EXPECT_EQ(referee->levelDumbbelEnemy, 2);
    EXPECT_EQ(referee->levelDumbbelPlayer, 1);  // half of arm level 3, rounded down
    EXPECT_EQ(recorder->phases, std::vector<StatusKegTossing>{StatusKegTossing::Ready});
    EXPECT_EQ(Label(player), "25");
    EXPECT_EQ(Label(enemy), "25");
    EXPECT_EQ(player->objKeg->GetComponent<engine::MeshRenderer>()->mesh, meshes[0]);
    EXPECT_EQ(enemy->objKeg->GetComponent<engine::MeshRenderer>()->mesh, meshes[0]);
}

TEST_F(MatchTest, TheSkillProfileFallsWithLossesAndStaysInsideTheProfiles) {
    struct Case {
        int step, totalLose, profiles, skill;
    };
    // Step 1's opponent has EnemySkill 1, step 0's EnemySkill 0.
    for (const Case& c : {Case{1, 0, 3, 1}, Case{1, 1, 3, 0},
                          Case{1, 5, 3, 0},  // more losses than skill: profile 0
                          Case{1, 0, 1, 0},  // a skill beyond the last profile: the last
                          Case{0, 0, 3, 0},
                          // hand-edited stores: no overflow either way
                          Case{1, std::numeric_limits<int>::min(), 3, 2},
                          Case{1, std::numeric_limits<int>::max(), 3, 0}}) {
        Clear();
        Start(c.step, c.totalLose, 2,
              std::vector<SkillLevel>(static_cast<std::size_t>(c.profiles)));
        EXPECT_EQ(referee->skillEnemy, c.skill)
            << "step " << c.step << ", lost " << c.totalLose << ", profiles " << c.profiles;
    }
}

TEST_F(MatchTest, ExchangeOutcomes) {
    // The enemy throws at its base level; the first weight is 0.
    struct Case {
        int levelArm;  // the player's base is half of it
        ColorSection color;
        int enemyBase;
        std::optional<bool> win;  // none: a drawn exchange
    };
    const Case cases[] = {
        {2, ColorSection::Yellow, 1, std::nullopt},  // both succeed
        {2, ColorSection::Yellow, -1, true},         // the enemy alone fails
        {0, ColorSection::Red, 1, false},            // the player alone fails
        {0, ColorSection::Red, -1, false},           // both fail: still the player's loss
    };
    for (const Case& c : cases) {
        Clear();
        Start(0, 2, c.levelArm);
        referee->levelDumbbelEnemy = c.enemyBase;
        Exchange(c.color);
        if (!c.win) {
            EXPECT_EQ(recorder->results, 0);
            EXPECT_EQ(referee->currentStatus, StatusKegTossing::Ready);
            EXPECT_EQ(referee->startWeight, 1);
            EXPECT_TRUE(player->isHand);
            EXPECT_EQ(Label(player), "25");  // dressed for the next weight
            EXPECT_EQ(PlayerPrefSave::GetTotalLose(), 2);
            continue;
        }
        EXPECT_EQ(recorder->results, 1);
        EXPECT_EQ(recorder->result, c.win);
        EXPECT_EQ(referee->currentStatus, StatusKegTossing::Result);
        EXPECT_EQ(recorder->phases.back(), StatusKegTossing::Result);
        EXPECT_EQ(PlayerPrefSave::GetTotalLose(), *c.win ? 0 : 3);
        EXPECT_EQ(fx->activeSelf(), *c.win);
        EXPECT_EQ(player->currentAnim, *c.win ? AnimKegTossing::Win : AnimKegTossing::Lose);
        EXPECT_EQ(enemy->currentAnim, *c.win ? AnimKegTossing::Lose : AnimKegTossing::Win);
    }
}

TEST_F(MatchTest, AMatchRaisesTheWeightPerDrawAndCountsOneLossPerMatch) {
    // Player base 1: green carries weights 0, 1 and 2 and fails at 3; the
    // enemy (base 1, always +1) carries up to 2 as well.
    Start(0, 0, 2, {{{0, 0, 100}}});
    for (int weight = 0; weight < 3; ++weight) {
        EXPECT_EQ(referee->startWeight, weight);
        Exchange(ColorSection::Green);
        ASSERT_EQ(recorder->results, 0) << "weight " << weight;
    }
    // Weight 3 has no keg row: the kegs keep their last dressing.
    EXPECT_EQ(referee->startWeight, 3);
    EXPECT_EQ(Label(player), "30");
    EXPECT_EQ(player->objKeg->GetComponent<engine::MeshRenderer>()->mesh, meshes[1]);
    Exchange(ColorSection::Green);
    EXPECT_EQ(recorder->results, 1);
    EXPECT_EQ(recorder->result, false);
    EXPECT_EQ(PlayerPrefSave::GetTotalLose(), 1);
}

TEST_F(MatchTest, TheExchangeResolvesOnThePlayersLandingOnly) {
    // Seconds from release to resolution: a failed flight is 0.6 s, a good
    // one 1.0 s, then a second's pause. The enemy's keg never reports, even
    // when it lands last.
    struct Case {
        ColorSection color;  // player's base 0 at weight 0: red fails, green carries
        int enemyBase;       // -1: the enemy fails
        double seconds;
    };
    for (const Case& c : {Case{ColorSection::Red, 1, 1.6}, Case{ColorSection::Green, -1, 2.0}}) {
        Clear();
        Start(0, 0, 0);
        referee->levelDumbbelEnemy = c.enemyBase;
        referee->ThrowObject(c.color);
        player->Throw();
        enemy->Throw();
        const double released = engine::Time::time;
        Frames(200);
        ASSERT_EQ(recorder->results, 1);
        EXPECT_NEAR(recorder->resultTime - released, c.seconds, 1.5 / 60.0);
    }
}

TEST_F(MatchTest, TheCameraWidensWhileKegsFlyAndShakesWhenAGoodOneLands) {
    GameObject* rig = GameObject::Create("MatchCamera");
    auto* lens = rig->AddComponent<engine::VirtualCamera>();
    auto* zoom = rig->AddComponent<ZoomCameraLens>();
    auto* shake = rig->AddComponent<CameraShake>();
    Start();
    referee->zoomCam = zoom;
    player->cameraShake = shake;
    referee->ThrowObject(ColorSection::Green);  // player base 1 at weight 0: carried
    EXPECT_EQ(zoom->targetFov, 80.0f);
    player->Throw();
    // The good keg lands 1 s after its release; the shake lasts 0.3 s.
    Frames(61);
    EXPECT_EQ(lens->amplitudeGain, 1.0f);
    Frames(30);
    EXPECT_EQ(lens->amplitudeGain, 0.0f);
    Frames(60);
    EXPECT_EQ(referee->currentStatus, StatusKegTossing::Ready);
    EXPECT_EQ(zoom->targetFov, 60.0f);
}

TEST_F(MatchTest, AHeldKegFollowsTheHandOnlyOnceTheThrowStarts) {
    Start();
    engine::Transform* keg = player->objKeg->transform();
    EXPECT_EQ(keg->localPosition, glm::vec3(0.0f, 0.1f, 0.0f));
    player->OnThrowKeg(true);
    Frames(1);
    EXPECT_NEAR(glm::distance(keg->position(), player->targetFollow->position()), 0.0f, 1e-5f);
    player->Throw();
    Frames(150);
    EXPECT_FALSE(player->isHand);
    EXPECT_NEAR(glm::distance(keg->position(), player->listPoints[3]->transform()->position()),
                0.0f, 1e-4f);
    player->ResetThrow();
    EXPECT_TRUE(player->isHand);
    EXPECT_EQ(keg->parent(), player->targetFollow);
    EXPECT_EQ(keg->localPosition, glm::vec3(0.0f, 0.1f, 0.0f));
}

TEST_F(MatchTest, EveryDrawIsLoggedAndThenTheLossAllForTheSameOpponent) {
    engine::Services::Install(
        {nullptr, std::make_shared<engine::LocalAnalytics>(dir.path()), nullptr, nullptr, nullptr});
    Start(0, 0, 2, {{{0, 0, 100}}});  // three draws, then the player fails
    for (int i = 0; i < 4; ++i) Exchange(ColorSection::Green);
    engine::Services::Uninstall();
    std::vector<std::string> lines;
    std::ifstream in(dir.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string name = i < 3 ? "DrawMiniGame" : "LoseMiniGame";
        EXPECT_EQ(lines[i].find("{\"name\":\"" + name +
                                "\",\"params\":[{\"name\":\"idEnemy\","
                                "\"type\":\"int\",\"value\":0}]"),
                  0u)
            << lines[i];
    }
}

// The timing wheel over five sections on layer 12.
class WheelTest : public WorldTest {
protected:
    static constexpr int kSectionLayer = 12;

    void SetUp() override {
        WorldTest::SetUp();
        struct Section {
            float degrees;
            ColorSection color;
        };
        for (const Section& s :
             {Section{60, ColorSection::Red}, Section{30, ColorSection::Yellow},
              Section{0, ColorSection::Green}, Section{-30, ColorSection::Yellow},
              Section{-60, ColorSection::Red}}) {
            GameObject* o = GameObject::Create("Section");
            o->layer = kSectionLayer;
            o->transform()->localPosition = 1.5f * Up(s.degrees);
            o->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.5f);
            o->AddComponent<ItemColor>()->colorSection = s.color;
        }
        GameObject* root = GameObject::Create("Wheel");
        GameObject* holder = GameObject::Create("PointerHolder", root->transform());
        GameObject* pointer = GameObject::Create("Pointer", holder->transform());
        pointer->transform()->localPosition = {0.0f, 0.5f, 0.0f};
        wheel = root->AddComponent<CircleColorController>();
        wheel->pointerHolder = holder->transform();
        wheel->pointer = pointer->transform();
        wheel->moveDuration = 1.0f;
        wheel->easeType = engine::Ease::Linear;
        wheel->Layer = 1u << kSectionLayer;
        Frames(1);
    }

    static glm::vec3 Up(float degrees) {
        return engine::Transform::EulerToQuat({0.0f, 0.0f, degrees}) * glm::vec3(0, 1, 0);
    }
    // Degrees in (-180, 180].
    float Angle() const {
        const float z = wheel->pointerHolder->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    ColorSection At(float degrees) {
        wheel->pointerHolder->SetLocalEulerAngles({0.0f, 0.0f, degrees});
        return wheel->getPlayerTapColorSection();
    }

    CircleColorController* wheel = nullptr;
};

TEST_F(WheelTest, ThePointerNamesTheSectionUnderItsTipAndGreenOverNone) {
    EXPECT_EQ(CircleColorController::Instance.get(), wheel);
    struct Case {
        float degrees;
        ColorSection color;
    };
    for (const Case& c : {Case{0, ColorSection::Green}, Case{30, ColorSection::Yellow},
                          Case{-30, ColorSection::Yellow}, Case{60, ColorSection::Red},
                          Case{-62, ColorSection::Red}, Case{90, ColorSection::Green}})
        EXPECT_EQ(At(c.degrees), c.color) << c.degrees << " degrees";
    wheel->Layer = 1u << (kSectionLayer + 1);  // sections on other layers are not seen
    EXPECT_EQ(At(60), ColorSection::Green);
}

TEST_F(WheelTest, ThePointerSwingsBetweenItsEndsHoldsStillOnATapAndRestartsFromTheLeft) {
    EXPECT_NEAR(Angle(), 73.0f, 3.0f);  // one frame into the first swing
    Frames(59);
    EXPECT_NEAR(Angle(), -73.0f, 2.5f);
    Frames(30);
    EXPECT_NEAR(Angle(), 0.0f, 2.5f);  // and back
    wheel->getPlayerTapColorSection();
    const float held = Angle();
    Frames(30);
    EXPECT_EQ(Angle(), held);
    EXPECT_TRUE(wheel->stoppingRotating);
    wheel->reRotate();
    EXPECT_NEAR(Angle(), 73.0f, 0.01f);
    Frames(30);
    EXPECT_NEAR(Angle(), 0.0f, 2.5f);  // towards the right end again
    EXPECT_FALSE(wheel->stoppingRotating);
    wheel->Disappear();
    Frames(15);
    EXPECT_EQ(wheel->transform()->localScale, glm::vec3(0.0f));
    EXPECT_NE(Angle(), 0.0f);  // the swing goes on unseen
}

}  // namespace
