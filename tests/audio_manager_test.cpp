/*
 * Boots the audio manager from a one-scene build list, on a silent audio device and a scratch
 * preferences directory, and checks what reaches its two sources. The preferences and the device
 * have to be open before the scene loads, because the manager takes the stored settings at its
 * start. Settings then travel from the preferences through the manager to the source volumes,
 * while sound ids travel through the clip table to the one-shots of the sound source. Nearly every
 * test first waits out the muted opening seconds. Bad ids and missing files are followed through
 * the log and the one-shot counter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/SoundFiles.h"
#include "game/presentation/UISetting.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

using engine::AudioSource;
using engine::World;

namespace {

// Hears what the mixer would play at the moment it wakes.
class MusicVolumeProbe : public engine::Component {
public:
    // Static, so the test can read it without finding the component. -1 stands for no music
    // playing or no probe woken yet, which keeps it apart from 0, music that plays at zero gain.
    static inline float heard = -1.0f;

protected:
    void Awake() override { heard = engine::Audio::MusicGain().value_or(-1.0f); }
};

// The audio manager as the main scene holds it: a music source that starts
// the loop on its own, a one-shot source and the generated clip table.
class AudioManagerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Without an open store the tests could neither preset a setting nor read one back, so a
        // failure here ends the test at once.
        ASSERT_TRUE(engine::PlayerPrefs::Open(prefsDir.path()));
        ASSERT_TRUE(engine::Audio::Init(true));
    }
    void TearDown() override {
        // The reverse of the set-up: the world is torn down while the device is still open.
        WorldTest::TearDown();
        engine::Audio::Shutdown();
    }

    static void BuildAudioManager(const std::filesystem::path& soundDir) {
        auto* root = engine::GameObject::Create("AudioManager");
        auto* music =
            engine::GameObject::Create("Music", root->transform())->AddComponent<AudioSource>();
        music->clip = AudioManager::LoadMusic(soundDir);
        music->loop = true;
        music->playOnAwake = true;
        // Wakes right after the music source has started.
        engine::GameObject::Create("Probe")->AddComponent<MusicVolumeProbe>();
        auto* sound =
            engine::GameObject::Create("Sound", root->transform())->AddComponent<AudioSource>();
        auto* manager = root->AddComponent<AudioManager>();
        manager->sourceMusic = music;
        manager->sourceSound = sound;
        // A clip's place in this table is its sound id, so the table must keep the order and
        // length of kSoundFiles.
        manager->audioClips = AudioManager::LoadSoundTable(soundDir);
    }

    // Loads the main scene with the manager; the first frame runs its start.
    void Boot(const std::filesystem::path& soundDir = AudioManager::SoundDir()) {
        // Clears the value of an earlier boot, which could otherwise pass for this one's.
        MusicVolumeProbe::heard = -1.0f;
        // The builder holds its own copy of soundDir, since the build list keeps the function
        // after this call has returned.
        engine::SceneManager::SetBuildList(
            {{"Main", [soundDir](engine::Scene&) { BuildAudioManager(soundDir); }}});
        engine::SceneManager::LoadScene(0);
        Frames(1);
        manager = AudioManager::instance.get();
        // A failed ASSERT leaves only this helper, not the test that called it; music and sound
        // would then stay unset.
        ASSERT_NE(manager, nullptr);
        music = manager->sourceMusic.get();
        sound = manager->sourceSound.get();
    }

    // Past the start-up silence.
    void BootAndWaitOutTheSilence() {
        Boot();
        // With the frame in Boot this makes 191 frames, about 3.18 s at 60 a second, just past the
        // three seconds of silence.
        Frames(190);
    }

    // A scratch directory per test, so settings stored by one test do not become the starting
    // values of another.
    PrefsTestDir prefsDir;
    AudioManager* manager = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sound = nullptr;
};

TEST_F(AudioManagerTest, FirstStartIsSilentForThreeSecondsThenUsesTheDefaultSettings) {
    Boot();
    EXPECT_EQ(MusicVolumeProbe::heard, 0.0f);  // the loop started muted
    EXPECT_EQ(manager->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_TRUE(music->isPlaying());
    // The volumes are already in place during the silence: mute is a separate state and leaves
    // them alone.
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->volume(), 1.0f);

    // A sound asked for during the silence must not lift the mute early.
    manager->PlaySound(8);
    Frames(170);  // about 2.85 s after the start
    EXPECT_TRUE(music->mute());
    EXPECT_TRUE(sound->mute());

    Frames(20);  // about 3.2 s
    EXPECT_FALSE(music->mute());
    EXPECT_FALSE(sound->mute());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->volume(), 1.0f);
}

TEST_F(AudioManagerTest, StoredSettingsSetTheVolumesAtStart) {
    // Stored before the boot, because this test is about the values the manager finds at its
    // start.
    PlayerPrefSave::SetMusic(0.0f);
    PlayerPrefSave::SetSound(0.0f);
    BootAndWaitOutTheSilence();
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_FLOAT_EQ(sound->volume(), 0.0f);
    EXPECT_TRUE(music->isPlaying());  // silent, not stopped: turning it on resumes the loop
}

TEST_F(AudioManagerTest, SettingsTogglesReachTheSourcesAtOnce) {
    BootAndWaitOutTheSilence();
    UISetting* setting = engine::GameObject::Create("UISetting")->AddComponent<UISetting>();
    const auto musicVolume = [this] { return music->volume(); };
    const auto soundVolume = [this] { return sound->volume(); };
    struct Step {
        const char* name;
        void (UISetting::*toggle)();
        float (*stored)();
        std::function<float()> volume;  // empty: the setting drives no source
        float expected;
    };
    // The order matters, as each toggle flips what the step before left behind. From the default
    // 0.3 the music goes to 0 and back to 0.3, and the sound from 1 to 0 and back to 1.
    const std::vector<Step> steps = {
        {"music off", &UISetting::ChangeMusic, PlayerPrefSave::GetMusic, musicVolume, 0.0f},
        {"music on", &UISetting::ChangeMusic, PlayerPrefSave::GetMusic, musicVolume, 0.3f},
        {"sound off", &UISetting::ChangeSound, PlayerPrefSave::GetSound, soundVolume, 0.0f},
        {"sound on", &UISetting::ChangeSound, PlayerPrefSave::GetSound, soundVolume, 1.0f},
        {"vibration off", &UISetting::ChangeVibration, PlayerPrefSave::GetVibration, {}, 0.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (setting->*step.toggle)();
        EXPECT_EQ(step.stored(), step.expected);  // exactly, not nearly
        // An empty std::function tests false, so the vibration step checks only the stored value.
        if (step.volume) {
            EXPECT_EQ(step.volume(), step.expected);
        }
    }
    // Vibration drives no source.
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->volume(), 1.0f);
}

TEST_F(AudioManagerTest, AdMutingLeavesTheSettingsAndAnOffSoundStaysSilent) {
    BootAndWaitOutTheSilence();
    PlayerPrefSave::SetSound(0.0f);  // the player turned sound off
    // The new value is stored first and the manager told afterwards, so that it has the changed
    // setting to pass on.
    manager->OnChangeVolumeSound();
    manager->PauseAllSound();
    EXPECT_TRUE(music->mute());
    EXPECT_TRUE(sound->mute());
    EXPECT_TRUE(music->isPlaying());
    // Muting for an ad must not go through the settings; otherwise the player's own choice would
    // be lost when the ad ends.
    EXPECT_EQ(PlayerPrefSave::GetMusic(), 0.3f);
    EXPECT_EQ(PlayerPrefSave::GetSound(), 0.0f);

    manager->ContinueAllSound();
    // Unmuting brings back the volumes as they were: 0.3 for the music and still 0 for the sound
    // that was switched off.
    EXPECT_FALSE(music->mute());
    EXPECT_FALSE(sound->mute());
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FLOAT_EQ(sound->volume(), 0.0f);
}

TEST_F(AudioManagerTest, EverySoundIdPlaysItsOwnClipAtTheStoredSoundVolume) {
    BootAndWaitOutTheSilence();
    ASSERT_EQ(manager->audioClips.size(), kSoundFiles.size());
    // No frame runs inside these loops, so no one-shot reaches its end. That is why the list holds
    // both rounds, twice the table's size, afterwards.
    for (float soundSetting : {1.0f, 0.0f}) {
        // OnChangeVolumeSound is not called here. PlaySound itself has to take the stored setting
        // and hand it on as the one-shot's scale.
        PlayerPrefSave::SetSound(soundSetting);
        for (int id = 0; id < static_cast<int>(kSoundFiles.size()); ++id) {
            SCOPED_TRACE("sound id " + std::to_string(id));
            const auto before = engine::Audio::OneShotCount();
            manager->PlaySound(id);
            EXPECT_EQ(engine::Audio::OneShotCount(), before + 1);
            const auto playing = sound->PlayingOneShots();
            // Needed before back(), which is undefined on an empty list.
            ASSERT_FALSE(playing.empty());
            ASSERT_NE(playing.back().clip, nullptr);
            EXPECT_EQ(playing.back().clip->name(),
                      std::filesystem::path(kSoundFiles[static_cast<std::size_t>(id)]).stem());
            EXPECT_EQ(playing.back().volumeScale, soundSetting);
        }
    }
    // They overlap; none cut another off.
    EXPECT_EQ(sound->PlayingOneShots().size(), 2 * kSoundFiles.size());
    // Stops the one-shots only; the music has its own source and goes on.
    manager->StopSound();
    EXPECT_TRUE(sound->PlayingOneShots().empty());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, RandomSoundsComeOnlyFromTheListAndCoverIt) {
    BootAndWaitOutTheSilence();
    // A fixed seed makes the 200 draws the same in every run. With seven ids that is about 28
    // draws each, plenty to meet them all.
    engine::Random::InitState(7);
    const std::vector<int> coins = {0, 1, 2, 3, 4, 5, 6};
    std::set<std::string> heard;
    for (int i = 0; i < 200; ++i) {
        manager->PlayRandomSound(coins);
        heard.insert(sound->PlayingOneShots().back().clip->name());
    }
    std::set<std::string> expected;
    for (int id : coins)
        expected.insert(std::filesystem::path(kSoundFiles[static_cast<std::size_t>(id)]).stem());
    EXPECT_EQ(heard, expected);
}

TEST_F(AudioManagerTest, IdsOutsideTheTableAndEmptyListsAreLoggedAndPlayNothing) {
    BootAndWaitOutTheSilence();
    const auto before = engine::Audio::OneShotCount();
    // One id below the table, the first one past its end and one far outside. If the table grows,
    // 15 becomes a valid id and has to move.
    for (int id : {-1, 15, 1000}) {
        manager->PlaySound(id);
        EXPECT_TRUE(engine::Log::Contains("PlaySound: no clip for sound id " + std::to_string(id)));
    }
    manager->PlayRandomSound({});
    EXPECT_TRUE(engine::Log::Contains("PlayRandomSound: empty list of sound ids"));
    // The list is not empty, so the draw succeeds and the bad id is caught one step later, by
    // PlaySound with its own message.
    manager->PlayRandomSound(std::vector<int>{99});
    EXPECT_TRUE(engine::Log::Contains("PlaySound: no clip for sound id 99"));
    EXPECT_EQ(engine::Audio::OneShotCount(), before);
    EXPECT_TRUE(sound->PlayingOneShots().empty());
}

TEST_F(AudioManagerTest, MissingClipFilesKeepTheIdsInPlaceAndPlayNothing) {
    PrefsTestDir empty;
    // The directory holds no files, so every entry loads as null. The table still keeps its full
    // length; leaving entries out would shift the later ids onto wrong clips.
    Boot(empty.path());
    ASSERT_EQ(manager->audioClips.size(), kSoundFiles.size());
    for (const auto& clip : manager->audioClips) EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(music->clip, nullptr);
    EXPECT_TRUE(engine::Log::Contains("Audio clip not found: " +
                                      (empty.path() / "13_reward_collect.wav").string()));
    // 13 lies inside the table but has no clip, a different case from an id out of range.
    manager->PlaySound(13);
    EXPECT_TRUE(sound->PlayingOneShots().empty());
}

}  // namespace
