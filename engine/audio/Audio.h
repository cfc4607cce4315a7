#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The sound backend: our own mixer on SDL's audio device, mixing on the
// device's thread. Sources keep their own playback state in game time
// (looping until stopped, one clip length otherwise), so a run without a
// sound card behaves, and tests the same, as one with a speaker; the mixer
// only makes it audible. Main thread only.
class Audio {
public:
    // Opens the sound device. A silent run (tests) opens it on SDL's dummy
    // driver, which mixes in real time but outputs nothing. Otherwise the
    // default device is tried first and, when there is no sound card, SDL
    // audio is re-initialised on the dummy driver (at once, without a word
    // from ALSA, when no card or sound server is there at all). Re-initialising closes the
    // previous device first. False only when not even the dummy driver opens;
    // clips then still load and measure, and nothing is mixed.
    static bool Init(bool silent);
    // Init on another thread, so the start of the game does not wait for a
    // sound device. What plays meanwhile is mixed from the device's first
    // buffer on; only IsSilent, DriverName and Shutdown wait for it.
    static void InitInBackground(bool silent);
    static void Shutdown();

    // True unless a real device is playing: silent runs, no sound card, no
    // device, or before Init.
    static bool IsSilent();
    // The SDL audio driver in use ("dummy", "pulseaudio", ...); empty when the
    // device is closed.
    static std::string DriverName();

    // Loads a WAV file (plain PCM); the clip is named after the file's stem.
    // An error line names the path, and the result is empty, when the file is
    // missing or is no WAV this mixer plays. Needs no open device.
    static std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& path,
                                               AudioClip::Kind kind = AudioClip::Kind::Sound);

    // One-shots started since Init, muted or not.
    static std::uint64_t OneShotCount();

    // What the mixer sounds right now: the gain of each voice playing, in
    // voice order, and the music's gain while music plays.
    static std::vector<float> VoiceGains();
    static std::optional<float> MusicGain();

private:
    friend class AudioSource;
    friend class AudioClip;

    // One play of a sound on a mixer voice. A voice is reused once its sound
    // ends, so the serial tells whether it still carries this play.
    struct Voice {
        int voice = -1;
        std::uint64_t serial = 0;
    };
    static Voice PlaySound(const AudioClip& clip, bool loop, float volume);
    static void SetVoiceVolume(const Voice& voice, float volume);
    static void StopVoice(const Voice& voice);

    // The music stream has one owner at a time: a new play takes it over.
    static std::uint64_t PlayMusic(const AudioClip& clip, bool loop, float volume);
    static bool OwnsMusic(std::uint64_t serial);
    static void SetMusicVolume(std::uint64_t serial, float volume);
    static void StopMusic(std::uint64_t serial);

    static void CountOneShot();
    // A clip going away: no voice may read its samples after this.
    static void Forget(const Pcm& pcm);
};

}  // namespace engine
