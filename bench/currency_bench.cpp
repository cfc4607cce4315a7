#include <benchmark/benchmark.h>

#include <array>

#include "game/core/CurrencyManager.h"
#include "game/core/GameFolders.h"
#include "game/training/ContentLoader.h"

namespace {

// A spread of amounts as the HUD shows them over a whole game: small coins,
// each suffix, ties and the rounding edges.
void BM_Convert(benchmark::State& state) {
    constexpr std::array<double, 12> kAmounts{7,     999.5,  1250,   1150,   99960,  123456,
                                              2.5e6, 7.77e9, 1.9e14, 3.3e21, 4.5e44, 9.99e92};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CurrencyManager::Convert(kAmounts[i]));
        i = (i + 1) % kAmounts.size();
    }
}
BENCHMARK(BM_Convert);

void BM_LoadShippedContent(benchmark::State& state) {
    const auto dir = GameFolders::ShippedContentDir();
    for (auto _ : state) {
        ContentLoadResult result = LoadContent(dir);
        benchmark::DoNotOptimize(result);
        if (!result.ok()) state.SkipWithError("shipped content has faults");
    }
}
BENCHMARK(BM_LoadShippedContent)->Unit(benchmark::kMillisecond);

}  // namespace
