// The keg tossing match in a real window (under Xvfb, or SDL's offscreen
// driver without a display): how long the match takes to load, and its frame
// time against the idle screen's in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/idle_screen.h"
#include "game/tournament/KegTossingController.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Median milliseconds of `frames` frames.
double MedianFrame(int frames) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        engine::World::Step(1.0f / 60.0f);
        ms.push_back(Ms(t0));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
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
        const double idle = MedianFrame(200);
        GameStateManager::SceneKegTossing();
        for (int i = 0; i < 250; ++i) engine::World::Step(1.0f / 60.0f);
        const double arena = MedianFrame(200);
        state.counters["idle_p50_ms"] = idle;
        state.counters["arena_p50_ms"] = arena;
        state.counters["arena_over_idle"] = arena / idle;
        GameStateManager::SceneIdle();
        for (int i = 0; i < 300; ++i) engine::World::Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_ArenaFrameAgainstIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
