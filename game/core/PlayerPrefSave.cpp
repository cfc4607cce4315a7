#include "game/core/PlayerPrefSave.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/NumberFormat.h"

using engine::PlayerPrefs;

namespace {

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

std::string LevelPartKey(TypePart type, TypeStats typeStats) {
    return std::string("LevelPart").append(NameOf(type)).append(NameOf(typeStats));
}

std::string StaminaCurrentKey(TypePart type) {
    return std::string("StaminaCurrent").append(NameOf(type));
}

std::string CurrentExKey() {
    return std::string("CurrentEx").append(NameOf(PlayerPrefSave::GetCurrentPart()));
}

// Copies an unreadable balance text aside and reports it. The copy also marks
// the text as handled: the HUD reads the balance far more often than anyone
// reads the log, so the same text is reported only once.
void KeepUnreadable(std::string_view key, const std::string& text) {
    const std::string copyKey = std::string(key) + ".unreadable";
    if (PlayerPrefs::HasKey(copyKey) && PlayerPrefs::GetString(copyKey) == text) return;
    PlayerPrefs::SetString(copyKey, text);
    engine::Log::Error("Stored " + std::string(key) + " is not a number; kept it as " + copyKey +
                       " and read it as 0");
}

double GetBalance(std::string_view key) {
    const std::string text = PlayerPrefs::GetString(key, "0");
    if (const std::optional<double> value = ParseGeneral(text)) return *value;
    KeepUnreadable(key, text);
    return 0;
}

void SetBalance(std::string_view key, double value) {
    if (!std::isfinite(value)) {
        engine::Log::Error("Refused to store " + std::string(key) +
                           ": the value is not a finite number");
        return;
    }
    GetBalance(key);  // an unreadable text is kept aside before it is overwritten
    PlayerPrefs::SetString(key, FormatGeneral(value));
}

}  // namespace

int PlayerPrefSave::GetCountPlayGame() {
    return PlayerPrefs::GetInt(kCountPlayGame, 0);
}
void PlayerPrefSave::SetCountPlayGame(int value) {
    PlayerPrefs::SetInt(kCountPlayGame, value);
}

double PlayerPrefSave::GetMoney() {
    return GetBalance(kMoney);
}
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

float PlayerPrefSave::GetMusic() {
    return PlayerPrefs::GetFloat(kMusic, 0.3f);
}
void PlayerPrefSave::SetMusic(float value) {
    PlayerPrefs::SetFloat(kMusic, value);
}
float PlayerPrefSave::GetSound() {
    return PlayerPrefs::GetFloat(kSound, 1.0f);
}
void PlayerPrefSave::SetSound(float value) {
    PlayerPrefs::SetFloat(kSound, value);
}
float PlayerPrefSave::GetVibration() {
    return PlayerPrefs::GetFloat(kVibration, 1.0f);
}
void PlayerPrefSave::SetVibration(float value) {
    PlayerPrefs::SetFloat(kVibration, value);
}

void PlayerPrefSave::SetCurrentPart(TypePart type) {
    PlayerPrefs::SetString(kCurrentPart, NameOf(type));
}

TypePart PlayerPrefSave::GetCurrentPart() {
    return ParseTypePart(PlayerPrefs::GetString(kCurrentPart, NameOf(TypePart::Arm)))
        .value_or(TypePart::Arm);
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
    return PlayerPrefs::GetFloat(StaminaCurrentKey(type), 0.0f);
}

int PlayerPrefSave::GetCurrentExWithPart() {
    return PlayerPrefs::GetInt(CurrentExKey(), 0);
}
void PlayerPrefSave::SetCurrentExWithPart(int value) {
    PlayerPrefs::SetInt(CurrentExKey(), value);
}

std::string PlayerPrefSave::KeyOfLevelPart(TypePart type, TypeStats typeStats) {
    return LevelPartKey(type, typeStats);
}
std::string PlayerPrefSave::KeyOfCurrentEx() {
    return CurrentExKey();
}
