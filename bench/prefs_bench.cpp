#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/allocation_counter.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PlayerPrefSave.h"

namespace {

using engine::PlayerPrefs;

// Opens a store in a fresh temp directory for one benchmark run and removes
// it afterwards. Every set below is a committed transaction.
class BenchStore {
public:
    BenchStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "idletrainer-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        open_ = !path_.empty() && PlayerPrefs::Open(path_);
    }
    ~BenchStore() {
        PlayerPrefs::Close();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool open() const { return open_; }

private:
    std::filesystem::path path_;
    bool open_ = false;
};

void BM_SetIntOneKey(benchmark::State& state) {
    BenchStore store;
    if (!store.open()) return state.SkipWithError("cannot open the store");
    int value = 0;
    for (auto _ : state) PlayerPrefs::SetInt("CountPlayGame", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntOneKey);

void BM_SetIntAlternatingKeys(benchmark::State& state) {
    BenchStore store;
    if (!store.open()) return state.SkipWithError("cannot open the store");
    const std::array<const char*, 2> keys{"LevelPartArmStamina", "LevelPartLegSpeed"};
    int value = 0;
    for (auto _ : state) {
        PlayerPrefs::SetInt(keys[static_cast<std::size_t>(value & 1)], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntAlternatingKeys);

// The balance is written on every coin that reaches the counter.
void BM_SetMoney(benchmark::State& state) {
    BenchStore store;
    if (!store.open()) return state.SkipWithError("cannot open the store");
    double money = 100;
    for (auto _ : state) PlayerPrefSave::SetMoney(money += 12.5);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetMoney);

void BM_GetInt(benchmark::State& state) {
    BenchStore store;
    if (!store.open()) return state.SkipWithError("cannot open the store");
    PlayerPrefs::SetInt("IdEnemyCurrent", 3);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("IdEnemyCurrent"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

// What an idle frame reads: every stat level, the stamina of each part, the
// balance and the selected part. Reads come from memory; the counter shows
// whether any of them allocates.
void BM_ReadsOfAnIdleFrame(benchmark::State& state) {
    BenchStore store;
    if (!store.open()) return state.SkipWithError("cannot open the store");
    PlayerPrefSave::SetMoney(123456.75);
    for (TypePart part : kAllParts) PlayerPrefSave::SetStaminaCurrent(part, 10.0f);
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        for (TypePart part : kAllParts) {
            for (TypeStats stat : kAllStats)
                benchmark::DoNotOptimize(PlayerPrefSave::GetLevelPart(part, stat));
            benchmark::DoNotOptimize(PlayerPrefSave::GetStaminaCurrent(part));
        }
        benchmark::DoNotOptimize(PlayerPrefSave::GetMoney());
        benchmark::DoNotOptimize(PlayerPrefSave::GetCurrentExWithPart());
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReadsOfAnIdleFrame);

// A purchase: the level and the balance in one commit.
void BM_Purchase(benchmark::State& state) {
    BenchStore store;
    if (!store.open()) return state.SkipWithError("cannot open the store");
    int level = 0;
    for (auto _ : state) {
        const PlayerPrefSave::Transaction purchase;
        PlayerPrefSave::SetLevelPart(TypePart::Arm, TypeStats::Speed, ++level);
        PlayerPrefSave::SetMoney(1e9 - level);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Purchase);

}  // namespace
