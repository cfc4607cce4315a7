#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/ExecutionOrder.h"

// The game's one sound player: a looping music source, a source for short
// effects played as overlapping one-shots, and the table of effect clips
// addressed by sound id (0..14, see SoundFiles.h). Volumes come from the
// player's settings; muting (around full-screen ads, and for the first three
// seconds) is separate and never touches them. Its object outlives scene
// loads.
class AudioManager : public engine::Component {
public:
    static inline engine::Ref<AudioManager> instance;

    AudioManager() { executionOrder = ExecutionOrder::AudioManager; }

    // Scene settings. The music source's clip, looping and play-on-awake are
    // set up in the scene.
    engine::Ref<engine::AudioSource> sourceMusic;
    engine::Ref<engine::AudioSource> sourceSound;
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;

    // Plays audioClips[id] once at the stored sound volume; overlapping
    // sounds mix. An id outside the table is a caller's mistake: it is
    // logged and nothing plays.
    void PlaySound(int id);
    // Plays one of the listed sound ids, picked uniformly at random.
    void PlayRandomSound(std::span<const int> listRdSound);
    void StopSound();

    // Mutes both sources; playback goes on silently.
    void PauseAllSound();
    void ContinueAllSound();

    // Apply the stored settings to the sources' volumes.
    void OnChangeVolumeMusic();
    void OnChangeVolumeSound();

    // The game's clips: the sound table in id order (an entry is empty when
    // its file is missing, so the ids stay in place) and the music loop.
    static std::filesystem::path SoundDir();
    static std::vector<std::shared_ptr<engine::AudioClip>> LoadSoundTable(
        const std::filesystem::path& dir = SoundDir());
    static std::shared_ptr<engine::AudioClip> LoadMusic(
        const std::filesystem::path& dir = SoundDir());

    // Seconds after start-up before anything is heard.
    static constexpr float kStartupSilence = 3.0f;

protected:
    void Awake() override;
    void Start() override;
};
