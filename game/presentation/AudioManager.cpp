/*
 * Plays effects by table index through one source and controls a separate music source. Awake
 * publishes the instance and mutes both sources; Start then applies the stored volumes and
 * schedules the unmute. Muting and volume are set independently, so settings can change during
 * silence. The static loaders build the effect table and the music clip from files in the sound
 * folder.
 */
#include "game/presentation/AudioManager.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/core/GameFolders.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/SoundFiles.h"

void AudioManager::Awake() {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    PauseAllSound();
}

void AudioManager::Start() {
    OnChangeVolumeMusic();
    OnChangeVolumeSound();
    // Volumes are already in place when the mute lifts 3 seconds later.
    Invoke(&AudioManager::ContinueAllSound, kStartupSilence);
}

void AudioManager::PlaySound(int id) {
    if (id < 0 || id >= static_cast<int>(audioClips.size())) {
        engine::Log::Error("PlaySound: no clip for sound id " + std::to_string(id));
        return;
    }
    if (sourceSound)
        sourceSound->PlayOneShot(audioClips[static_cast<std::size_t>(id)],
                                 PlayerPrefSave::GetSound());
}

void AudioManager::PlayRandomSound(std::span<const int> listRdSound) {
    if (listRdSound.empty()) {
        engine::Log::Error("PlayRandomSound: empty list of sound ids");
        return;
    }
    // The upper bound has to be exclusive, as the result indexes the list unchecked: three ids
    // give 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(listRdSound.size()));
    PlaySound(listRdSound[static_cast<std::size_t>(index)]);
}

void AudioManager::StopSound() {
    if (sourceSound) sourceSound->Stop();
}

// Mutes are not counted: one ContinueAllSound undoes any number of these calls, and also ends the
// start-up silence if it comes early.
void AudioManager::PauseAllSound() {
    if (sourceMusic) sourceMusic->SetMute(true);
    if (sourceSound) sourceSound->SetMute(true);
}

void AudioManager::ContinueAllSound() {
    if (sourceMusic) sourceMusic->SetMute(false);
    if (sourceSound) sourceSound->SetMute(false);
}

void AudioManager::OnChangeVolumeMusic() {
    if (sourceMusic) sourceMusic->SetVolume(PlayerPrefSave::GetMusic());
}

void AudioManager::OnChangeVolumeSound() {
    if (sourceSound) sourceSound->SetVolume(PlayerPrefSave::GetSound());
}

std::filesystem::path AudioManager::SoundDir() {
    return GameFolders::AssetDir() / "sounds";
}

std::vector<std::shared_ptr<engine::AudioClip>> AudioManager::LoadSoundTable(
    const std::filesystem::path& dir) {
    std::vector<std::shared_ptr<engine::AudioClip>> table;
    // Table position is the sound id, so reordering kSoundFiles changes which sound the callers'
    // ids play.
    for (std::string_view file : kSoundFiles) table.push_back(engine::Audio::LoadClip(dir / file));
    return table;
}

std::shared_ptr<engine::AudioClip> AudioManager::LoadMusic(const std::filesystem::path& dir) {
    return engine::Audio::LoadClip(dir / kMusicFile, engine::AudioClip::Kind::Music);
}
