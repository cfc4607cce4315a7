// What the desktop game's content reload costs: a look at the unchanged
// content folder (once a second) and the check of a changed one.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "content/scenes/Scenes.h"
#include "engine/platform/FolderWatch.h"
#include "game/core/GameFolders.h"

namespace {

void BM_FolderWatchLookUnchanged(benchmark::State& state) {
    engine::FolderWatch watch(GameFolders::ShippedContentDir());
    const std::size_t allocationsBefore = AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(watch.Changed());
    state.counters["entries"] = static_cast<double>(watch.watchedCount());
    state.counters["allocs/look"] = static_cast<double>(AllocationCount() - allocationsBefore) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_FolderWatchLookUnchanged);

// The whole check a reload runs before it touches the game.
void BM_ContentReloadCheck(benchmark::State& state) {
    const auto dir = GameFolders::ShippedContentDir();
    for (auto _ : state) benchmark::DoNotOptimize(LoadAllContent(dir).faults.size());
}
BENCHMARK(BM_ContentReloadCheck)->Unit(benchmark::kMillisecond);

}  // namespace
