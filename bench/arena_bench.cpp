// The keg tossing match in a real window (under Xvfb, or SDL's offscreen
// driver without a display): how long the match takes to load, and its frame
// time against the idle screen's in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/idle_screen.h"
#include "game/tournament/KegTossingController.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct FrameTimes {
    double medianMs;        // wall time
    double cpuMsPerFrame;   // processor time of every thread (the software renderer's too)
    double allocsPerFrame;  // heap allocations of the game's own code (operator new)
};

FrameTimes Frames(int frames) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    const std::size_t allocations0 = AllocationCount();
    const std::clock_t cpu0 = std::clock();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        engine::World::Step(1.0f / 60.0f);
        ms.push_back(Ms(t0));
    }
    const double cpu = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double allocations = static_cast<double>(AllocationCount() - allocations0);
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], cpu / frames, allocations / frames};
}

// From the fight button to the first frame on which the referee runs: the
// frames that unload training and build and wake the arena, throwers, crowd
// and kegs (the loading screen's own pause is game time, not work).
void BM_MatchLoad(benchmark::State& state) {
    IdleScreen screen;
    if (!screen.ok) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        GameStateManager::SceneKegTossing();
        int frames = 0;
        while (!KegTossingController::instance && frames < 600) {
            engine::World::Step(1.0f / 60.0f);
            ++frames;
        }
        state.SetIterationTime(Ms(t0) / 1000.0);
        state.counters["frames"] = frames;
        state.PauseTiming();
        GameStateManager::SceneIdle();
        for (int i = 0; i < 300; ++i) engine::World::Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MatchLoad)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The idle screen's frames, then the arena's once its loading screen is
// gone, with the crowd cheering and the arrow sliding.
void BM_ArenaFrameAgainstIdle(benchmark::State& state) {
    IdleScreen screen;
    if (!screen.ok) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        const FrameTimes idle = Frames(200);
        GameStateManager::SceneKegTossing();
        for (int i = 0; i < 250; ++i) engine::World::Step(1.0f / 60.0f);
        const FrameTimes arena = Frames(200);
        state.counters["idle_p50_ms"] = idle.medianMs;
        state.counters["arena_p50_ms"] = arena.medianMs;
        state.counters["idle_cpu_ms"] = idle.cpuMsPerFrame;
        state.counters["arena_cpu_ms"] = arena.cpuMsPerFrame;
        state.counters["idle_allocs/frame"] = idle.allocsPerFrame;
        state.counters["arena_allocs/frame"] = arena.allocsPerFrame;
        GameStateManager::SceneIdle();
        for (int i = 0; i < 300; ++i) engine::World::Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_ArenaFrameAgainstIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
