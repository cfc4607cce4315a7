/*
 * Times a world frame with endless tweens running on one component, and the same frame with none
 * for comparison.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace {

class Values : public engine::Component {
public:
    std::vector<float> values;
};

// One frame with N endless float tweens running (0 gives the frame's own cost).
void BM_FrameWithFloatTweens(benchmark::State& state) {
    engine::World::Reset();
    engine::SceneManager::SetBuildList({{"Bench", {}}});
    engine::SceneManager::LoadScene(0);
    auto* holder = engine::GameObject::Create("holder")->AddComponent<Values>();
    const auto count = static_cast<std::size_t>(state.range(0));
    // Sized in full before the tweens are made: each keeps a pointer into this vector, so growing
    // it later could leave them dangling.
    holder->values.assign(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        float* value = &holder->values[i];
        // Durations run from 0.5 s to 1.499 s for 1000 tweens, so they drift apart instead of all
        // turning round in the same frame.
        engine::Tweens::To<float>(
            holder, [value] { return *value; }, [value](float v) { *value = v; }, 1.0f,
            0.5f + 0.001f * static_cast<float>(i))
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    // One untimed frame keeps work done only on the tweens' first step out of the result.
    engine::World::Step(1.0f / 60.0f);
    for (auto _ : state) engine::World::Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(holder->values.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::World::Reset();
}
BENCHMARK(BM_FrameWithFloatTweens)->Arg(0)->Arg(1000);

}  // namespace
