/*
 * Runs the buttons of the settings popup. Start attaches the click listeners and shows the stored
 * values. After that a toggle reads its value from PlayerPrefSave, writes the flipped one and
 * updates its indicators, and music and sound also notify the audio manager. The quality rows go
 * through QualitySettings, which stores and applies them, and their labels are then read back from
 * it. No setting is cached here, so storage stays the one source.
 */
#include "game/presentation/UISetting.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/QualitySettings.h"
#include "game/services/AdmobManager.h"
#include "game/services/AdmobOpenApp.h"

void UISetting::Start() {
    if (btnMusic) btnMusic->onClick.AddListener([this] { ChangeMusic(); });
    if (btnSound) btnSound->onClick.AddListener([this] { ChangeSound(); });
    if (btnVibration) btnVibration->onClick.AddListener([this] { ChangeVibration(); });
    if (btnQuit) btnQuit->onClick.AddListener([this] { QuitGame(); });
    // The index is captured by value, so each listener keeps its own row after the loop. The
    // button and label arrays must stay in the order of QualityRow.
    for (std::size_t i = 0; i < kQualityRows; ++i)
        if (btnQuality[i])
            btnQuality[i]->onClick.AddListener(
                [this, i] { ChangeQuality(static_cast<QualityRow>(i)); });
    ShowQuality();
    ShowIndicator(objMusic, PlayerPrefSave::GetMusic() == kMusicOn);
    ShowIndicator(objSound, PlayerPrefSave::GetSound() == kSoundOn);
    ShowIndicator(objVibration, PlayerPrefSave::GetVibration() == kVibrationOn);
}

void UISetting::ShowIndicator(const std::array<engine::GameObject*, 2>& pair, bool on) {
    // The two are set to opposite states, so one shows at a time; either may be null.
    if (pair[0]) pair[0]->SetActive(!on);
    if (pair[1]) pair[1]->SetActive(on);
}

void UISetting::ChangeMusic() {
    // Anything but the exact on value counts as off: a value of 0.5 would be switched to 0.3, not
    // to 0.
    const bool turnOn = PlayerPrefSave::GetMusic() != kMusicOn;
    PlayerPrefSave::SetMusic(turnOn ? kMusicOn : 0.0f);
    ShowIndicator(objMusic, turnOn);
    // The call carries no value, so the new one has to be stored before it.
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

void UISetting::ChangeQuality(QualityRow row) {
    // Save writes every value, so the step starts from the full stored set and the other rows keep
    // theirs.
    const engine::RenderQuality now = QualitySettings::Load();
    switch (row) {
        case QualityRow::Msaa:
            QualitySettings::Save(QualitySettings::NextMsaa(now));
            break;
        case QualityRow::Shadows:
            QualitySettings::Save(QualitySettings::NextShadows(now));
            break;
        case QualityRow::Resolution:
            QualitySettings::Save(QualitySettings::NextResolution(now));
            break;
        case QualityRow::FrameCap:
            QualitySettings::Save(QualitySettings::NextFrameCap(now));
            break;
    }
    // Read back from storage, because Save sanitizes and may keep something other than what was
    // asked for.
    ShowQuality();
}

void UISetting::ShowQuality() {
    const engine::RenderQuality quality = QualitySettings::Load();
    for (std::size_t i = 0; i < kQualityRows; ++i)
        if (txtQuality[i]) txtQuality[i]->text = QualityText(static_cast<QualityRow>(i), quality);
}

std::string UISetting::QualityText(QualityRow row, const engine::RenderQuality& q) {
    switch (row) {
        case QualityRow::Msaa:
            return q.msaaSamples ? std::to_string(q.msaaSamples) + "x" : "Off";
        case QualityRow::Shadows:
            return q.shadows == engine::ShadowQuality::Off   ? "Off"
                   : q.shadows == engine::ShadowQuality::Low ? "Low"
                                                             : "High";
        case QualityRow::Resolution:
            // Adding a half rounds to the nearest percent, as the cast alone cuts down: 74.99
            // would read 74% instead of 75%.
            return std::to_string(static_cast<int>(q.resolutionScale * 100.0f + 0.5f)) + "%";
        case QualityRow::FrameCap:
            return std::to_string(q.frameCap) + " FPS";
    }
    // Reached only by a value outside the enum, since each case returns.
    return {};
}

void UISetting::QuitGame() {
    if (AdmobManager::instance && AdmobManager::instance->openApp)
        AdmobManager::instance->openApp->ShowAdIfAvailable();
    // Set going whether or not an ad was shown, so quitting never depends on one.
    Invoke(&UISetting::quit, 2.0f);
}

void UISetting::quit() {
    engine::Application::Quit();
}
