// The idle screen as a player sees it: the whole main and training scenes in
// a real window (under Xvfb, or SDL's offscreen driver without a display).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/idle_screen.h"

namespace {

void BM_IdleScreenFrame(benchmark::State& state) {
    IdleScreen screen;
    if (!screen.ok) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(state.max_iterations));
    const std::size_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine::World::Step(1.0f / 60.0f);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    // Counted before the counters below, whose names take the heap.
    const std::size_t allocations = AllocationCount() - allocationsBefore;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleScreenFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

// The interface's share of a frame: layout and batch building on the CPU.
void BM_IdleScreenUILayoutAndBatches(benchmark::State& state) {
    IdleScreen screen;
    if (!screen.ok) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<engine::UIBatch> batches;
    for (auto _ : state) {
        batches.clear();
        engine::BuildUIBatches(batches);
        benchmark::DoNotOptimize(batches.data());
    }
    state.counters["batches"] = static_cast<double>(batches.size());
}
BENCHMARK(BM_IdleScreenUILayoutAndBatches)->Unit(benchmark::kMicrosecond);

// From starting the program to its first frame written out: window and GL
// set-up, content check, store, art, sound, the main scene and one frame.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    PrefsTestDir dir;
    const std::string shot = (dir.path() / "first.png").string();
    const std::string command = std::string(IDLETRAINER_EXE) +
                                " --headless --seconds 0.001 --data-dir " + dir.path().string() +
                                " --screenshot " + shot + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("the game did not run");
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
