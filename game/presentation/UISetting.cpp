#include "game/presentation/UISetting.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/AudioManager.h"
#include "game/services/AdmobManager.h"
#include "game/services/AdmobOpenApp.h"

void UISetting::Start() {
    if (btnMusic) btnMusic->onClick.AddListener([this] { ChangeMusic(); });
    if (btnSound) btnSound->onClick.AddListener([this] { ChangeSound(); });
    if (btnVibration) btnVibration->onClick.AddListener([this] { ChangeVibration(); });
    if (btnQuit) btnQuit->onClick.AddListener([this] { QuitGame(); });
    ShowIndicator(objMusic, PlayerPrefSave::GetMusic() == kMusicOn);
    ShowIndicator(objSound, PlayerPrefSave::GetSound() == kSoundOn);
    ShowIndicator(objVibration, PlayerPrefSave::GetVibration() == kVibrationOn);
}

void UISetting::ShowIndicator(const std::array<engine::GameObject*, 2>& pair, bool on) {
    if (pair[0]) pair[0]->SetActive(!on);
    if (pair[1]) pair[1]->SetActive(on);
}

void UISetting::ChangeMusic() {
    const bool turnOn = PlayerPrefSave::GetMusic() != kMusicOn;
    PlayerPrefSave::SetMusic(turnOn ? kMusicOn : 0.0f);
    ShowIndicator(objMusic, turnOn);
    if (AudioManager::instance) AudioManager::instance->OnChangeVolumeMusic();
}

void UISetting::ChangeSound() {
    const bool turnOn = PlayerPrefSave::GetSound() != kSoundOn;
    PlayerPrefSave::SetSound(turnOn ? kSoundOn : 0.0f);
    ShowIndicator(objSound, turnOn);
    if (AudioManager::instance) AudioManager::instance->OnChangeVolumeSound();
}

void UISetting::ChangeVibration() {
    const bool turnOn = PlayerPrefSave::GetVibration() != kVibrationOn;
    PlayerPrefSave::SetVibration(turnOn ? kVibrationOn : 0.0f);
    ShowIndicator(objVibration, turnOn);
}

void UISetting::QuitGame() {
    if (AdmobManager::instance && AdmobManager::instance->openApp)
        AdmobManager::instance->openApp->ShowAdIfAvailable();
    Invoke(&UISetting::quit, 2.0f);
}

void UISetting::quit() {
    engine::Application::Quit();
}
