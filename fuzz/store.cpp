// The save store opened from damaged bytes: whatever prefs.db holds, the
// store opens (moving a damaged file aside), every value reads as a finite
// number, and what is set then survives a reopen.
#include <cmath>

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/Fuzzing.h"
#include "game/core/PlayerPrefSave.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::filesystem::path& dir = scratch.Fresh();
    ScratchDir::Write(dir / "prefs.db", AsText(data, size));

    FUZZ_CHECK(engine::PlayerPrefs::Open(dir));
    const double money = PlayerPrefSave::GetMoney();
    FUZZ_CHECK(std::isfinite(money));
    FUZZ_CHECK(std::isfinite(PlayerPrefSave::GetGem()));
    FUZZ_CHECK(std::isfinite(PlayerPrefSave::GetMusic()));
    PlayerPrefSave::GetCountPlayGame();
    PlayerPrefSave::GetIdEnemyCurrent();
    engine::PlayerPrefs::GetString("DeviceId");
    engine::PlayerPrefs::SetInt("FuzzLevel", 7);
    engine::PlayerPrefs::SetFloat("FuzzStamina", 2.5f);
    engine::PlayerPrefs::Close();

    FUZZ_CHECK(engine::PlayerPrefs::Open(dir));
    FUZZ_CHECK(engine::PlayerPrefs::GetInt("FuzzLevel") == 7);
    FUZZ_CHECK(engine::PlayerPrefs::GetFloat("FuzzStamina") == 2.5f);
    engine::PlayerPrefs::Close();
    return 0;
}
