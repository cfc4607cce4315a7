/*
 * Times local services that run beside the game: writing an analytics event to disk, and an ad
 * network that is either idle or answering a load. The ad benchmarks work through World::Step,
 * since stepping the world is what delivers the network's answers on the main thread.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/World.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/MainThreadQueue.h"

namespace {

// mkdtemp writes the final name over the X's of the pattern, so it needs a string it may change.
// On failure the path is empty, and callers must check for that.
std::filesystem::path TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "idletrainer-services-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// One analytics event with three parameters, appended to analytics.jsonl.
void BM_AnalyticsEvent(benchmark::State& state) {
    const std::filesystem::path dir = TempDir();
    if (dir.empty()) return state.SkipWithError("no temp directory");
    {
        // The inner scope destroys the logger before its directory is removed.
        engine::LocalAnalytics analytics(dir);
        analytics.SetUserId("5f0c2b9e-0d5c-4b8e-9a51-1f7a3c2d4e6b");
        const std::vector<engine::AnalyticsParameter> params = {
            {"typePart", std::string("Leg")},
            {"typeStats", std::string("Stamina")},
            {"levelButton", std::int64_t{5}}};
        for (auto _ : state) analytics.LogEvent("ButtonUpgrade", params);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_AnalyticsEvent);

// What the ad network adds to every frame: its step with nothing due.
void BM_FrameWithIdleAdNetwork(benchmark::State& state) {
    engine::World::Reset();
    std::unique_ptr<engine::LocalAdNetwork> network;
    // With 0 no network exists, so that run gives the bare frame to compare against.
    if (state.range(0))
        network = std::make_unique<engine::LocalAdNetwork>(engine::LocalAdSettings{}, 1);
    for (auto _ : state) engine::World::Step(1.0f / 60.0f);
    network.reset();
    engine::World::Reset();
}
BENCHMARK(BM_FrameWithIdleAdNetwork)->Arg(0)->Arg(1);

// A load answered by the worker thread, one frame later, on the main thread.
void BM_AdLoadRoundTrip(benchmark::State& state) {
    engine::World::Reset();
    engine::LocalAdSettings settings;
    // With no latency the result is the cost of the hand-over between threads, not of a configured
    // wait.
    settings.latencySeconds = 0.0;
    engine::LocalAdNetwork network(settings, 1);
    for (auto _ : state) {
        bool answered = false;
        // The callback writes to a local by reference, which holds because the loop below does not
        // leave the iteration until it has run. It ignores its arguments, so a failed load ends
        // the wait too.
        network.Load(engine::AdFormat::Rewarded, "unit", {},
                     [&answered](auto, auto) { answered = true; });
        while (!answered) engine::World::Step(1.0f / 60.0f);
    }
    engine::MainThreadQueue::Clear();
    engine::World::Reset();
}
BENCHMARK(BM_AdLoadRoundTrip);

}  // namespace
