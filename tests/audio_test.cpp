#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/presentation/AudioManager.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;

namespace {

// Runs on the dummy driver: the mixer mixes in real time on the device's
// thread but nothing is heard, so the tests need no sound card.
class AudioTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(Audio::Init(true));
    }
    void TearDown() override {
        WorldTest::TearDown();
        Audio::Shutdown();
    }

    static AudioSource* MakeSource(const char* name = "source") {
        return engine::GameObject::Create(name)->AddComponent<AudioSource>();
    }
    static std::shared_ptr<AudioClip> Coin() {
        return Audio::LoadClip(AudioManager::SoundDir() / "00_coin_1.wav");
    }
    // The music file loaded as an effect: 32 s long, so it is still playing
    // on the device's real-time clock whenever a test looks.
    static std::shared_ptr<AudioClip> LongSound() {
        return Audio::LoadClip(AudioManager::SoundDir() / "music_loop.wav");
    }

    // The decoder's reason follows the fixed text.
    static bool LoggedStartingWith(const std::string& prefix) {
        for (const engine::Log::Line& line : engine::Log::Captured())
            if (line.text.starts_with(prefix)) return true;
        return false;
    }
};

TEST_F(AudioTest, SilentRunOpensTheDummyDriverAndClipsCarryNameAndLength) {
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_EQ(Audio::DriverName(), "dummy");

    auto coin = Coin();
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "00_coin_1");
    EXPECT_EQ(coin->kind(), AudioClip::Kind::Sound);
    EXPECT_NEAR(coin->length(), 0.6f, 0.01f);

    auto music =
        Audio::LoadClip(AudioManager::SoundDir() / "music_loop.wav", AudioClip::Kind::Music);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->kind(), AudioClip::Kind::Music);
    EXPECT_NEAR(music->length(), 32.0f, 0.01f);
}

TEST_F(AudioTest, WithoutAMixerWavClipsStillLoadTheirLength) {
    Audio::Shutdown();
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_EQ(Audio::DriverName(), "");
    auto coin = Coin();
    ASSERT_NE(coin, nullptr);
    EXPECT_NEAR(coin->length(), 0.6f, 0.01f);

    // A source still keeps its state with no mixer behind it.
    AudioSource* source = MakeSource();
    source->clip = coin;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, MissingOrUnreadableFilesGiveNoClipAndAnErrorNamingThem) {
    PrefsTestDir dir;  // any empty scratch directory
    const auto bad = dir.path() / "bad.wav";
    std::ofstream(bad) << "not a sound";

    for (bool withMixer : {true, false}) {
        SCOPED_TRACE(withMixer ? "mixer open" : "no mixer");
        if (!withMixer) Audio::Shutdown();
        engine::Log::ClearCapture();
        EXPECT_EQ(Audio::LoadClip(dir.path() / "missing.wav"), nullptr);
        EXPECT_TRUE(engine::Log::Contains("Audio clip not found: " +
                                          (dir.path() / "missing.wav").string()));
        EXPECT_EQ(Audio::LoadClip(bad), nullptr);
        EXPECT_TRUE(LoggedStartingWith("Audio clip could not be read: " + bad.string() + " ("));
    }
}

TEST_F(AudioTest, NoSoundCardFallsBackToTheDummyDriver) {
    // A driver name SDL does not know stands in for a machine without a
    // sound card: opening the default device fails.
    const char* previous = getenv("SDL_AUDIODRIVER");
    const std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool opened = Audio::Init(false);
    if (saved)
        setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    EXPECT_TRUE(opened);
    EXPECT_EQ(Audio::DriverName(), "dummy");
    EXPECT_TRUE(Audio::IsSilent());
    EXPECT_NE(Coin(), nullptr);
}

TEST_F(AudioTest, WhatPlaysWhileTheDeviceOpensInTheBackgroundIsKept) {
    Audio::InitInBackground(true);
    const std::shared_ptr<AudioClip> coin = Coin();  // needs no device
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(Audio::OneShotCount(), 0u);
    AudioSource* source = MakeSource();
    source->clip = LongSound();
    source->Play();  // most likely before the device is there
    source->SetVolume(0.5f);
    EXPECT_EQ(Audio::DriverName(), "dummy");  // waits for the device
    EXPECT_EQ(Audio::VoiceGains(), std::vector<float>{0.5f});

    // Closing while it still opens leaves nothing open behind.
    Audio::InitInBackground(true);
    Audio::Shutdown();
    EXPECT_EQ(Audio::DriverName(), "");
}

TEST_F(AudioTest, ALoopingClipPlaysUntilStoppedAndAPlainOneForItsLength) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        AudioSource* source = MakeSource();
        source->clip = Coin();  // 0.6 s
        source->loop = loop;
        EXPECT_FALSE(source->isPlaying());
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Frames(30);  // 0.5 s
        EXPECT_TRUE(source->isPlaying());
        Frames(30);  // 1.0 s, past the clip's end
        EXPECT_EQ(source->isPlaying(), loop);
        source->Stop();
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(AudioTest, LoopingMusicPlaysUntilAnotherSourceTakesTheStreamOver) {
    auto music =
        Audio::LoadClip(AudioManager::SoundDir() / "music_loop.wav", AudioClip::Kind::Music);
    AudioSource* first = MakeSource("first");
    AudioSource* second = MakeSource("second");
    for (AudioSource* s : {first, second}) {
        s->clip = music;
        s->loop = true;
    }
    first->Play();
    Frames(60 * 40);  // longer than the clip
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(Audio::MusicGain());

    second->Play();
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    first->Stop();  // no longer its stream: the music goes on
    EXPECT_TRUE(Audio::MusicGain());
    second->Stop();
    EXPECT_FALSE(Audio::MusicGain());
}

TEST_F(AudioTest, MuteSilencesWhatIsPlayingWithoutTouchingTheVolume) {
    AudioSource* source = MakeSource();
    source->clip =
        Audio::LoadClip(AudioManager::SoundDir() / "music_loop.wav", AudioClip::Kind::Music);
    source->loop = true;
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(LongSound(), 0.5f);
    EXPECT_EQ(Audio::MusicGain(), 0.5f);
    EXPECT_EQ(Audio::VoiceGains(), std::vector<float>{0.25f});

    source->SetMute(true);
    EXPECT_EQ(Audio::MusicGain(), 0.0f);
    EXPECT_EQ(Audio::VoiceGains(), std::vector<float>{0.0f});
    EXPECT_TRUE(source->isPlaying());  // playback goes on, silently

    // A volume change while muted is kept but not heard.
    source->SetVolume(1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(Audio::MusicGain(), 0.0f);
    EXPECT_EQ(Audio::VoiceGains(), std::vector<float>{0.0f});
    source->PlayOneShot(LongSound());
    EXPECT_EQ(Audio::VoiceGains(), (std::vector<float>{0.0f, 0.0f}));

    source->SetMute(false);
    EXPECT_EQ(Audio::MusicGain(), 1.0f);
    EXPECT_EQ(Audio::VoiceGains(), (std::vector<float>{0.5f, 1.0f}));

    // Volumes stay within 0..1.
    source->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    source->SetVolume(-0.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_EQ(Audio::MusicGain(), 0.0f);
}

TEST_F(AudioTest, OneShotsOverlapAreCountedAndStopWithTheSource) {
    AudioSource* source = MakeSource();
    auto coin = Coin();
    const auto before = Audio::OneShotCount();
    source->PlayOneShot(coin);
    Frames(6);  // 0.1 s: the first is still sounding
    source->PlayOneShot(coin, 0.25f);
    source->SetMute(true);
    source->PlayOneShot(coin);  // muted ones count too

    const auto playing = source->PlayingOneShots();
    ASSERT_EQ(playing.size(), 3u);
    EXPECT_FLOAT_EQ(playing[1].volumeScale, 0.25f);
    EXPECT_EQ(playing[0].clip, coin);
    EXPECT_EQ(Audio::OneShotCount() - before, 3u);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the source's clip

    Frames(33);  // 0.65 s after the first
    EXPECT_EQ(source->PlayingOneShots().size(), 2u);
    Frames(6);
    EXPECT_TRUE(source->PlayingOneShots().empty());
    EXPECT_EQ(Audio::OneShotCount() - before, 3u);
}

TEST_F(AudioTest, ManyOverlappingOneShotsAreAllMixedAndStopStopsThemAll) {
    // Many at once, all mixed: nothing is cut off.
    AudioSource* source = MakeSource();
    auto longSound = LongSound();
    for (int i = 0; i < 40; ++i) source->PlayOneShot(longSound);
    EXPECT_EQ(Audio::VoiceGains().size(), 40u);
    EXPECT_EQ(source->PlayingOneShots().size(), 40u);

    source->Stop();
    EXPECT_TRUE(Audio::VoiceGains().empty());
    EXPECT_TRUE(source->PlayingOneShots().empty());
}

// Every change below lands while the device's thread mixes (the sleeps let
// it take buffers between them); under ThreadSanitizer this finds a change
// that reaches the mixer without the device lock.
TEST_F(AudioTest, SourcesChangeWhileTheDeviceThreadMixes) {
    AudioSource* source = MakeSource();
    source->clip =
        Audio::LoadClip(AudioManager::SoundDir() / "music_loop.wav", AudioClip::Kind::Music);
    source->loop = true;
    source->Play();
    const auto longSound = LongSound();
    for (int i = 0; i < 12; ++i) {
        source->PlayOneShot(longSound, 0.5f);
        source->SetMute(i % 2 == 0);
        source->SetVolume(0.25f * static_cast<float>(i % 4));
        SDL_Delay(10);
    }
    // The last change holds: unmuted at 0.75.
    EXPECT_EQ(Audio::MusicGain(), 0.75f);
    EXPECT_EQ(Audio::VoiceGains(), std::vector<float>(12, 0.375f));
    source->Stop();
    SDL_Delay(10);
    EXPECT_TRUE(Audio::VoiceGains().empty());
    EXPECT_FALSE(Audio::MusicGain());
}

TEST_F(AudioTest, PlayOnAwakeFollowsEnablingAndDisablingStops) {
    engine::GameObject* object = engine::GameObject::Create("music");
    object->SetActive(false);
    AudioSource* source = object->AddComponent<AudioSource>();
    source->clip = Coin();
    source->loop = true;
    source->playOnAwake = true;
    EXPECT_FALSE(source->isPlaying());

    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(LongSound());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->PlayingOneShots().empty());
    EXPECT_TRUE(Audio::VoiceGains().empty());
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, MissingClipsAreLoggedAndPlayNothing) {
    AudioSource* source = MakeSource();
    const auto before = Audio::OneShotCount();
    source->Play();
    source->PlayOneShot(nullptr);
    source->PlayOneShot(
        Audio::LoadClip(AudioManager::SoundDir() / "music_loop.wav", AudioClip::Kind::Music));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->PlayingOneShots().empty());
    EXPECT_EQ(Audio::OneShotCount(), before);
    EXPECT_TRUE(engine::Log::Contains("AudioSource::Play without a clip on source"));
    EXPECT_TRUE(engine::Log::Contains("AudioSource::PlayOneShot without a clip on source"));
    EXPECT_TRUE(
        engine::Log::Contains("AudioSource::PlayOneShot cannot play the music clip music_loop"));
}

TEST_F(AudioTest, ShuttingTheMixerDownUnderPlayingSourcesIsSafe) {
    AudioSource* source = MakeSource();
    source->clip = LongSound();
    source->loop = true;
    source->Play();
    source->PlayOneShot(source->clip);
    Audio::Shutdown();
    // Nothing sounds any more; the sources keep their state.
    EXPECT_TRUE(source->isPlaying());
    source->SetMute(true);
    source->PlayOneShot(source->clip);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    ASSERT_TRUE(Audio::Init(true));
    source->Play();  // a clip from before plays on the new device
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(Audio::VoiceGains().size(), 1u);
}

}  // namespace
