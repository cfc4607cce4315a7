// Headless speed: how many times faster than real time the game runs
// without a window, as balance runs and tests use it, and what a steady
// idle frame allocates there; and a bot's balance run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/allocation_counter.h"
#include "bench/idle_screen.h"

namespace {

// A steady idle frame headless: its time (as a multiple of real time) and
// its heap allocations.
void BM_HeadlessIdleFrame(benchmark::State& state) {
    IdleScreen screen(false);
    if (!screen.ok) {
        state.SkipWithError("the game did not start");
        return;
    }
    const std::size_t allocationsBefore = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine::World::Step(1.0f / 60.0f);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        static_cast<double>(AllocationCount() - allocationsBefore) / frames;
    state.counters["x_real_time"] = frames / 60.0 / seconds;
}
BENCHMARK(BM_HeadlessIdleFrame)->Iterations(36000)->Unit(benchmark::kMicrosecond);

// Runs a command that plays an hour of game time once per iteration, and
// reports how many times faster than real time it went.
void TimeHourRuns(benchmark::State& state, const std::string& command, const char* failure) {
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError(failure);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_real_time"] = 3600.0 * static_cast<double>(state.iterations()) / seconds;
}

// The program as a balance run starts it: an hour of game time, start-up
// and the store's writes included.
void BM_HeadlessHourRun(benchmark::State& state) {
    PrefsTestDir dir;
    const std::string command = std::string(IDLETRAINER_EXE) +
                                " --headless --seconds 3600 --data-dir " + dir.path().string() +
                                " >/dev/null 2>&1";
    TimeHourRuns(state, command, "the game did not run");
}
BENCHMARK(BM_HeadlessHourRun)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A balance run as the designers make it: an hour of the casual bot on a
// folder of its own, which taps, buys, flies coins and plays its matches at
// 1/60 s steps.
void BM_SimulatedHourCasualBot(benchmark::State& state) {
    PrefsTestDir dir;
    const std::string command = std::string(IDLETRAINER_EXE) +
                                " --simulate --bot casual --hours 1 --seed 1 --out " +
                                (dir.path() / "sim").string() + " >/dev/null 2>&1";
    TimeHourRuns(state, command, "the simulation did not run");
}
BENCHMARK(BM_SimulatedHourCasualBot)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
