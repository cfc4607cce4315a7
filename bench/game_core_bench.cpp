/*
 * Times two pieces of the game's core: posting an event to ten listeners, and stepping a world
 * that holds the state manager and the data manager. Both build a one-scene world first and reset
 * it at the end, so only the posts or steps are timed.
 */
#include <benchmark/benchmark.h>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameFolders.h"
#include "game/core/GameStateManager.h"
#include "game/training/ContentLoader.h"
#include "game/training/DataManager.h"
#include "tests/prefs_test_dir.h"

namespace {

class Counter : public engine::Component {
public:
    int hits = 0;
    // Does next to nothing, so the measured time is mostly the dispatch. One iteration covers all
    // ten calls.
    void OnEvent(const std::any&) { ++hits; }
};

void BM_EventPostToTenListeners(benchmark::State& state) {
    engine::World::Reset();
    engine::SceneManager::SetBuildList({{"Bench", {}}});
    engine::SceneManager::LoadScene(0);
    auto* hub = Observer::EventDispatcher::Instance();
    for (int i = 0; i < 10; ++i) {
        auto* c = engine::GameObject::Create("listener")->AddComponent<Counter>();
        hub->RegisterListener(EventID::OnChangeMoney,
                              Observer::EventCallback::Of(c, &Counter::OnEvent));
    }
    for (auto _ : state) hub->PostEvent(EventID::OnChangeMoney);
    engine::World::Reset();
}
BENCHMARK(BM_EventPostToTenListeners);

// One training frame of the manager (state SceneIdle, no tap): the income
// rate and both milestone checks, including its store reads.
void BM_DataManagerIdleFrame(benchmark::State& state) {
    // A store folder of its own, declared first so that it outlives the content and the world
    // built below.
    PrefsTestDir dir;
    engine::PlayerPrefs::Open(dir.path());
    const auto content = LoadContent(GameFolders::ShippedContentDir());
    engine::World::Reset();
    // The handler list is static, so handlers left by an earlier game would otherwise be called
    // here too.
    GameStateManager::OnStateChanged.clear();
    engine::SceneManager::SetBuildList(
        {{"Bench", [&](engine::Scene&) {
              engine::GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
              auto* data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
              data->dataGame = content.content.dataGame;
          }}});
    engine::SceneManager::LoadScene(0);
    // One untimed step, to keep first-frame work out of the measurement.
    engine::World::Step(1.0f / 60.0f);
    for (auto _ : state) engine::World::Step(1.0f / 60.0f);
    engine::World::Reset();
}
BENCHMARK(BM_DataManagerIdleFrame);

}  // namespace
