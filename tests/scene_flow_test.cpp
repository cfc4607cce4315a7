/*
 * Drives the game's state changes frame by frame and checks which scenes end up loaded. A call on
 * GameStateManager updates the current and last state and announces the pair to its subscribers;
 * the scene loading and unloading hang on those subscriptions. Recorder listens to the
 * announcements and the loading-screen events, and Marker counts teardowns of the training scene.
 * Loads finish on later frames, so the tests must step frames before they look for a scene.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/SceneController.h"
#include "tests/world_fixture.h"

using engine::World;

namespace {

// Records every announcement and every OnShowLoading, with the frame and
// whether the loaded scene was active by then.
class Recorder : public engine::Component {
public:
    // Each entry is the new state, then the one it replaced.
    std::vector<std::tuple<GameState, GameState>> announcements;
    struct Loading {
        bool isShow;
        std::int64_t frame;
        engine::Scene* active;
    };
    std::vector<Loading> loading;

    void OnState(GameState current, GameState last, const std::any&) {
        announcements.emplace_back(current, last);
    }
    void OnLoading(const std::any& p) {
        // The cast throws std::bad_any_cast if the event carries any other payload type.
        loading.push_back({std::any_cast<MessageUILoading>(p).isShow, engine::Time::frameCount,
                           engine::SceneManager::GetActiveScene()});
    }

protected:
    void OnEnable() override {
        GameStateManager::OnStateChanged.add(StateDelegate::Of(this, &Recorder::OnState));
        Observer::EventDispatcher::Instance()->RegisterListener(
            EventID::OnShowLoading, Observer::EventCallback::Of(this, &Recorder::OnLoading));
    }
};

// Counts the destruction of the training scene's contents.
class Marker : public engine::Component {
public:
    // Must be set before the object is destroyed, as OnDestroy writes through it unchecked. The
    // scene builder points it at the fixture's counter as soon as the component exists.
    int* destroyed = nullptr;

protected:
    void OnDestroy() override { ++*destroyed; }
};

class SceneFlowTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A scene's place in this list is its build index, which the tests use for lookups: Main
        // is 0, Training 1 and KegTossing 4. Reordering the entries would break those lookups.
        engine::SceneManager::SetBuildList(
            {{"Main",
              [this](engine::Scene&) {
                  // The recorder subscribes first so it sees
                  // the start-up transition too.
                  recorder = engine::GameObject::Create("rec")->AddComponent<Recorder>();
                  recorder->executionOrder = -1;
                  engine::GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
                  engine::GameObject::Create("SceneController")->AddComponent<SceneController>();
              }},
             {"Training",
              [this](engine::Scene&) {
                  ++trainingBuilds;
                  engine::GameObject::Create("marker")->AddComponent<Marker>()->destroyed =
                      &trainingDestroyed;
              }},
             {"ArmWrestling", {}},
             {"Sled", {}},
             {"KegTossing", {}},
             {"Boxing", {}}});
        engine::SceneManager::LoadScene(0);
    }
    Recorder* recorder = nullptr;
    int trainingBuilds = 0;
    int trainingDestroyed = 0;
};

// The load completes one frame after the loading screen appears. At 59 frames past that the screen
// must still be up, and by 61 it must be gone, so the hide falls on frame 60 or 61, with the
// training scene already active.
TEST_F(SceneFlowTest, StartUpEntersIdleAndTheLoadingScreenEndsASecondAfterTheLoad) {
    Frames(1);  // GameStateManager starts: SceneIdle
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneIdle);
    EXPECT_EQ(
        recorder->announcements,
        (std::vector<std::tuple<GameState, GameState>>{{GameState::SceneIdle, GameState::None}}));
    // The first transition has no earlier scene, so nothing may be unloaded for the None state.
    EXPECT_FALSE(engine::Log::Contains("unload None"));
    ASSERT_EQ(recorder->loading.size(), 1u);
    EXPECT_TRUE(recorder->loading[0].isShow);
    const auto startFrame = engine::Time::frameCount;

    Frames(1);  // the load completes on the next frame
    ASSERT_NE(engine::SceneManager::GetSceneByBuildIndex(1), nullptr);
    const auto loadedFrame = engine::Time::frameCount;
    Frames(59);
    EXPECT_EQ(recorder->loading.size(), 1u);
    Frames(2);
    ASSERT_EQ(recorder->loading.size(), 2u);
    EXPECT_FALSE(recorder->loading[1].isShow);
    EXPECT_GE(recorder->loading[1].frame - loadedFrame, 60);
    EXPECT_GT(recorder->loading[1].frame, startFrame);
    EXPECT_EQ(recorder->loading[1].active, engine::SceneManager::GetSceneByBuildIndex(1));
}

TEST_F(SceneFlowTest, TransitionsUnloadThePreviousSceneAndLoadTheNext) {
    Frames(90);
    // Drops the start-up log lines so that the checks below match only what the later transitions
    // write.
    engine::Log::ClearCapture();

    ASSERT_EQ(trainingBuilds, 1);
    // Entering the state already held is still announced, with SceneIdle as both the new and the
    // last state.
    GameStateManager::SceneIdle();  // again: unload 1 and load it anew
    EXPECT_EQ(std::get<0>(recorder->announcements.back()), GameState::SceneIdle);
    EXPECT_EQ(std::get<1>(recorder->announcements.back()), GameState::SceneIdle);
    EXPECT_TRUE(engine::Log::Contains("unload SceneIdle"));
    Frames(90);
    EXPECT_NE(engine::SceneManager::GetSceneByBuildIndex(1), nullptr);
    // The old training scene is gone and one fresh copy stands in its place.
    EXPECT_EQ(trainingDestroyed, 1);
    EXPECT_EQ(trainingBuilds, 2);
    EXPECT_EQ(World::FindByPath("marker").size(), 1u);

    GameStateManager::SceneKegTossing();
    Frames(90);
    EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(1), nullptr);
    EXPECT_NE(engine::SceneManager::GetSceneByBuildIndex(4), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene(),
              engine::SceneManager::GetSceneByBuildIndex(4));

    // Comparing against this count shows that a transition which loads no scene raises no loading
    // event, neither show nor hide.
    const auto loads = recorder->loading.size();
    GameStateManager::SceneMainUI();  // unloads, loads nothing
    Frames(90);
    EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(4), nullptr);
    EXPECT_EQ(recorder->loading.size(), loads);
    EXPECT_TRUE(engine::Log::Contains("unload SceneKegTossing"));
}

// Clearing the list also cuts off SceneController, so the states change but scene 4 never loads.
TEST_F(SceneFlowTest, WithoutSubscribersATransitionOnlyUpdatesTheStates) {
    Frames(1);
    GameStateManager::OnStateChanged.clear();
    GameStateManager::SceneKegTossing();
    EXPECT_EQ(GameStateManager::LastState(), GameState::SceneIdle);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneKegTossing);
    Frames(5);
    EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(4), nullptr);
}

// The list holds the recorder's callback, a lambda, then an equal callback built separately.
// Removing the last match leaves callback, lambda; removing the first would leave lambda,
// callback, and both final checks would fail.
TEST_F(SceneFlowTest, RemovalTakesTheLastEqualSubscriber) {
    auto& list = GameStateManager::OnStateChanged;
    list.clear();
    const auto cb = StateDelegate::Of(recorder, &Recorder::OnState);
    list.add(cb);
    list.add(StateDelegate::From([](GameState, GameState, const std::any&) {}));
    list.add(StateDelegate::Of(recorder, &Recorder::OnState));
    list.remove(cb);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.subscribers[0] == cb);
    EXPECT_FALSE(list.subscribers[1] == cb);
}

}  // namespace
