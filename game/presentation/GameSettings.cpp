/*
 * Reads and flips the stored settings, keeping no copy of its own. Each toggle negates what its
 * matching query reports, so both share one definition of on.
 */
#include "game/presentation/GameSettings.h"

#include "game/core/PlayerPrefSave.h"
#include "game/presentation/AudioManager.h"

bool GameSettings::IsMusicOn() {
    return PlayerPrefSave::GetMusic() == kMusicOn;
}
bool GameSettings::IsSoundOn() {
    return PlayerPrefSave::GetSound() == kSoundOn;
}
bool GameSettings::IsVibrationOn() {
    return PlayerPrefSave::GetVibration() == kVibrationOn;
}

bool GameSettings::ToggleMusic() {
    const bool on = !IsMusicOn();
    PlayerPrefSave::SetMusic(on ? kMusicOn : kMusicOff);
    // The value is stored before this call, which passes no volume along. Without an audio manager
    // the setting is still saved.
    if (AudioManager::instance) AudioManager::instance->OnChangeVolumeMusic();
    return on;
}

bool GameSettings::ToggleSound() {
    const bool on = !IsSoundOn();
    PlayerPrefSave::SetSound(on ? kSoundOn : kSoundOff);
    if (AudioManager::instance) AudioManager::instance->OnChangeVolumeSound();
    return on;
}

bool GameSettings::ToggleVibration() {
    const bool on = !IsVibrationOn();
    PlayerPrefSave::SetVibration(on ? kVibrationOn : kVibrationOff);
    return on;
}
