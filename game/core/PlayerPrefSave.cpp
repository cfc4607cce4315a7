/*
 * Gives typed access to the player's saved progress and settings in PlayerPrefs, with a default
 * for what is not stored. Money and gems are kept as text and pass through GetBalance and
 * SetBalance, which put an unreadable text aside before it can be overwritten. Keys that depend on
 * a body part come from tables indexed by enum values. The exercise key also depends on the stored
 * current part, so SetCurrentPart decides which exercise index later calls read and write.
 */
#include "game/core/PlayerPrefSave.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/NumberFormat.h"

using engine::PlayerPrefs;

namespace {

// These names are the save format: after renaming one, the value stored under the old name is no
// longer found and its getter returns the default.
constexpr std::string_view kCountPlayGame = "CountPlayGame";
constexpr std::string_view kMoney = "Money";
constexpr std::string_view kGem = "Gem";
constexpr std::string_view kIdEnemyCurrent = "IdEnemyCurrent";
constexpr std::string_view kTotalLose = "TotalLose";
constexpr std::string_view kRemoveAds = "RemoveAds";
constexpr std::string_view kMusic = "Music";
constexpr std::string_view kSound = "Sound";
constexpr std::string_view kVibration = "Vibration";
constexpr std::string_view kCurrentPart = "CurrentPart";

// The composed keys, written out once: a getter runs every frame and must
// not build its key each time.
constexpr std::array<std::array<std::string_view, 3>, 3> kLevelPartKeys{{
    {"LevelPartArmStamina", "LevelPartArmSpeed", "LevelPartArmWeight"},
    {"LevelPartLegStamina", "LevelPartLegSpeed", "LevelPartLegWeight"},
    {"LevelPartBodyStamina", "LevelPartBodySpeed", "LevelPartBodyWeight"},
}};
// Indexed by the numeric value of TypePart, as the level keys are by TypePart and then TypeStats.
// The order of the entries must match those enums, or parts would swap their saved values.
constexpr std::array<std::string_view, 3> kStaminaCurrentKeys{
    "StaminaCurrentArm", "StaminaCurrentLeg", "StaminaCurrentBody"};
constexpr std::array<std::string_view, 3> kCurrentExKeys{"CurrentExArm", "CurrentExLeg",
                                                         "CurrentExBody"};

// The array access does not check its index, so both arguments must be real enumerators with
// values from 0 to 2.
std::string_view LevelPartKey(TypePart type, TypeStats typeStats) {
    return kLevelPartKeys[static_cast<std::size_t>(type)][static_cast<std::size_t>(typeStats)];
}

std::string_view StaminaCurrentKey(TypePart type) {
    return kStaminaCurrentKeys[static_cast<std::size_t>(type)];
}

std::string_view CurrentExKey() {
    // The part is read from the store on each call. If its text is unreadable, GetCurrentPart
    // answers Arm and the lookup goes on with that.
    return kCurrentExKeys[static_cast<std::size_t>(PlayerPrefSave::GetCurrentPart())];
}

// Volumes and stamina are plain amounts: a NaN or an infinity, which only a
// damaged or edited store can hold, would spread through every sum and bar
// that uses it, so it reads as the default.
float GetFiniteFloat(std::string_view key, float defaultValue) {
    const float value = PlayerPrefs::GetFloat(key, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

// Copies an unreadable balance text aside and reports it. The copy also marks
// the text as handled: the HUD reads the balance far more often than anyone
// reads the log, so the same text is reported only once.
void KeepUnreadable(std::string_view key, const std::string& text) {
    const std::string copyKey = std::string(key) + ".unreadable";
    // For money the copy is stored as "Money.unreadable". There is one copy per key: a different
    // unreadable text replaces it and is reported again.
    if (PlayerPrefs::HasKey(copyKey) && PlayerPrefs::GetString(copyKey) == text) return;
    PlayerPrefs::SetString(copyKey, text);
    engine::Log::Error("Stored " + std::string(key) + " is not a number; kept it as " + copyKey +
                       " and read it as 0");
}

double GetBalance(std::string_view key) {
    // A missing key reads as "0" and is no error. The view is parsed without building a string;
    // one is made only for the unreadable case, so that KeepUnreadable holds its own text while it
    // writes to the store.
    const std::string_view text = PlayerPrefs::GetStringView(key, "0");
    if (const std::optional<double> value = ParseGeneral(text)) return *value;
    KeepUnreadable(key, std::string(text));
    return 0;
}

void SetBalance(std::string_view key, double value) {
    // FormatGeneralText would write such a value as "NaN" or "Infinity", which ParseGeneral turns
    // away, so the next read would give 0. Returning here leaves the previous balance in the
    // store.
    if (!std::isfinite(value)) {
        engine::Log::Error("Refused to store " + std::string(key) +
                           ": the value is not a finite number");
        return;
    }
    GetBalance(key);  // an unreadable text is kept aside before it is overwritten
    // At most 15 significant digits are saved, so a longer balance is rounded: 1234567890123456 is
    // stored as "1.23456789012346E+15".
    PlayerPrefs::SetString(key, FormatGeneralText(value));
}

}  // namespace

// A launch count other than 0 settles the answer; a missing count or one of 0 leaves it to the
// money key. Ask before the new game saves either value: storing a nonzero count or any finite
// money makes this false from then on.
bool PlayerPrefSave::IsFirstLaunch() {
    if (PlayerPrefs::HasKey(kCountPlayGame)) {
        // Serves as a marker: the key is known to exist, so getting this default back is taken to
        // mean that the stored value is not an int. 0 could not serve, being a valid count.
        constexpr int kUnreadable = std::numeric_limits<int>::min();
        const int count = PlayerPrefs::GetInt(kCountPlayGame, kUnreadable);
        if (count == kUnreadable) {
            engine::Log::Error(
                "Stored CountPlayGame is not a number; the player is not taken for a new one");
            return false;
        }
        if (count != 0) return false;
    }
    // A saved balance is a player's, even without a launch count beside it
    // (an older game could save the one and not the other).
    return !PlayerPrefs::HasKey(kMoney);
}

int PlayerPrefSave::GetCountPlayGame() {
    return PlayerPrefs::GetInt(kCountPlayGame, 0);
}
void PlayerPrefSave::SetCountPlayGame(int value) {
    PlayerPrefs::SetInt(kCountPlayGame, value);
}

// Reading can also write: the first read of an unreadable text stores the copy and logs it.
double PlayerPrefSave::GetMoney() {
    return GetBalance(kMoney);
}
// The caller gets no sign of a refused value except in the log; GetMoney then still returns the
// old balance. The same holds for SetGem.
void PlayerPrefSave::SetMoney(double value) {
    SetBalance(kMoney, value);
}
double PlayerPrefSave::GetGem() {
    return GetBalance(kGem);
}
void PlayerPrefSave::SetGem(double value) {
    SetBalance(kGem, value);
}

int PlayerPrefSave::GetIdEnemyCurrent() {
    return PlayerPrefs::GetInt(kIdEnemyCurrent, 0);
}
void PlayerPrefSave::SetIdEnemyCurrent(int value) {
    PlayerPrefs::SetInt(kIdEnemyCurrent, value);
}
int PlayerPrefSave::GetTotalLose() {
    return PlayerPrefs::GetInt(kTotalLose, 0);
}
void PlayerPrefSave::SetTotalLose(int value) {
    PlayerPrefs::SetInt(kTotalLose, value);
}
int PlayerPrefSave::GetRemoveAds() {
    return PlayerPrefs::GetInt(kRemoveAds, 0);
}
void PlayerPrefSave::SetRemoveAds(int value) {
    PlayerPrefs::SetInt(kRemoveAds, value);
}

// Only finiteness is checked, here and in the other volume getters; the setters pass their value
// on as it is. The default stands in both for a missing key and for a NaN or an infinity.
float PlayerPrefSave::GetMusic() {
    return GetFiniteFloat(kMusic, 0.3f);
}
void PlayerPrefSave::SetMusic(float value) {
    PlayerPrefs::SetFloat(kMusic, value);
}
float PlayerPrefSave::GetSound() {
    return GetFiniteFloat(kSound, 1.0f);
}
void PlayerPrefSave::SetSound(float value) {
    PlayerPrefs::SetFloat(kSound, value);
}
float PlayerPrefSave::GetVibration() {
    return GetFiniteFloat(kVibration, 1.0f);
}
void PlayerPrefSave::SetVibration(float value) {
    PlayerPrefs::SetFloat(kVibration, value);
}

// Saved by name, so the stored part keeps its meaning if the enum's numbers change. ParseTypePart
// has to accept each name that NameOf writes.
void PlayerPrefSave::SetCurrentPart(TypePart type) {
    PlayerPrefs::SetString(kCurrentPart, NameOf(type));
}

TypePart PlayerPrefSave::GetCurrentPart() {
    const std::string_view text = PlayerPrefs::GetStringView(kCurrentPart, NameOf(TypePart::Arm));
    if (const std::optional<TypePart> part = ParseTypePart(text)) return *part;
    // Read every frame through the exercise key: the log gets each text once.
    static std::string reported;
    // Only the last reported text is remembered, and a readable part in between does not clear it.
    // The memory lasts as long as the process, so the next run logs the same text once more.
    if (text != reported) {
        reported = text;
        engine::Log::Error("Stored CurrentPart = \"" + reported +
                           "\" is not a part name; using Arm");
    }
    return TypePart::Arm;
}

void PlayerPrefSave::SetLevelPart(TypePart type, TypeStats typeStats, int level) {
    PlayerPrefs::SetInt(LevelPartKey(type, typeStats), level);
}

int PlayerPrefSave::GetLevelPart(TypePart type, TypeStats typeStats) {
    return PlayerPrefs::GetInt(LevelPartKey(type, typeStats), 0);
}

void PlayerPrefSave::SetStaminaCurrent(TypePart type, float stamina) {
    PlayerPrefs::SetFloat(StaminaCurrentKey(type), stamina);
}

float PlayerPrefSave::GetStaminaCurrent(TypePart type) {
    return GetFiniteFloat(StaminaCurrentKey(type), 0.0f);
}

int PlayerPrefSave::GetCurrentExWithPart() {
    return PlayerPrefs::GetInt(CurrentExKey(), 0);
}
// Writes to the part stored at this moment. To set the exercise of another part, call
// SetCurrentPart first.
void PlayerPrefSave::SetCurrentExWithPart(int value) {
    PlayerPrefs::SetInt(CurrentExKey(), value);
}

// Each field falls back on its own, so a store with only some of the keys gives a mix of saved
// values and the caller's defaults. Shadows are saved as the enum's number, which makes the
// numeric values of ShadowQuality part of the save format.
engine::RenderQuality PlayerPrefSave::GetQuality(const engine::RenderQuality& defaults) {
    engine::RenderQuality q;
    q.msaaSamples = PlayerPrefs::GetInt(kQualityMsaa, defaults.msaaSamples);
    q.shadows = static_cast<engine::ShadowQuality>(
        PlayerPrefs::GetInt(kQualityShadows, static_cast<int>(defaults.shadows)));
    q.resolutionScale = PlayerPrefs::GetFloat(kQualityResolution, defaults.resolutionScale);
    q.frameCap = PlayerPrefs::GetInt(kQualityFrameCap, defaults.frameCap);
    return q;
}
void PlayerPrefSave::SetQuality(const engine::RenderQuality& quality) {
    PlayerPrefs::SetInt(kQualityMsaa, quality.msaaSamples);
    PlayerPrefs::SetInt(kQualityShadows, static_cast<int>(quality.shadows));
    PlayerPrefs::SetFloat(kQualityResolution, quality.resolutionScale);
    PlayerPrefs::SetInt(kQualityFrameCap, quality.frameCap);
}

// The view points to a string literal and stays valid for the whole run.
std::string_view PlayerPrefSave::KeyOfLevelPart(TypePart type, TypeStats typeStats) {
    return LevelPartKey(type, typeStats);
}
// Names the key for the part stored at the time of the call; after SetCurrentPart it has to be
// asked for again.
std::string_view PlayerPrefSave::KeyOfCurrentEx() {
    return CurrentExKey();
}
