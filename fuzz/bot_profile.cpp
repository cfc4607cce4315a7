// Bot files (content/bots/): any file loads with its faults or as a bot
// whose settings stand inside the ranges the simulation relies on.
#include <cmath>

#include "fuzz/Fuzzing.h"
#include "game/sim/BotProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::filesystem::path& dir = scratch.Fresh();
    ScratchDir::Write(dir / "bots" / "fuzz.json", AsText(data, size));
    const BotProfileLoad load = LoadBotProfile(dir, "fuzz");
    FUZZ_CHECK(CheckBotProfiles(dir) == load.faults);
    if (!load.ok()) return 0;
    const BotProfile& p = load.profile;
    FUZZ_CHECK(p.tapsPerSecond >= 0 && p.tapsPerSecond <= 10);
    FUZZ_CHECK(p.thinkSeconds >= 0.1 && std::isfinite(p.thinkSeconds));
    FUZZ_CHECK(std::isfinite(p.aimMean) && std::isfinite(p.aimSpread) && p.aimSpread >= 0);
    return 0;
}
