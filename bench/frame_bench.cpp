/*
 * Times one world step over a scene of objects that each carry an empty component, and reports the
 * heap allocations per step.
 */
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace {

class Idle : public engine::Component {};

// The cost the engine adds per frame for components that do nothing.
void BM_FrameWithIdleComponents(benchmark::State& state) {
    engine::World::Reset();
    engine::SceneManager::SetBuildList(
        {{"Bench", [&](engine::Scene&) {
              for (int i = 0; i < state.range(0); ++i)
                  engine::GameObject::Create("obj")->AddComponent<Idle>();
          }}});
    engine::SceneManager::LoadScene(0);
    engine::World::Step(1.0f / 60.0f);
    // Read after a first step, so what that step allocates stays out of the average.
    const std::size_t before = AllocationCount();
    for (auto _ : state) engine::World::Step(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    // Counts one item per component per frame, so the rate is in component updates.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    engine::World::Reset();
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000);

}  // namespace
