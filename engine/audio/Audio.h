#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// The sound backend on SDL2_mixer. Sources keep their own playback state in
// game time (looping until stopped, one clip length otherwise), so a run
// without a sound card behaves, and tests the same, as one with a speaker;
// the mixer only makes it audible. Main thread only.
class Audio {
public:
    // Opens the mixer. A silent run (headless, tests) opens it on SDL's dummy
    // driver, which decodes and mixes but outputs nothing. Otherwise the
    // default device is tried first and, when there is no sound card, SDL
    // audio is re-initialised on the dummy driver (at once, without a word
    // from ALSA, when no card or sound server is there at all). Re-initialising closes the
    // previous mixer first. False only when not even the dummy driver opens;
    // clips then hold just their WAV metadata and nothing is mixed.
    static bool Init(bool silent);
    // Init on another thread, so the start of the game does not wait for a
    // sound device; the first call that needs the mixer waits for it.
    static void InitInBackground(bool silent);
    static void Shutdown();

    // True unless a real device is playing: silent runs, no sound card, no
    // mixer, or before Init.
    static bool IsSilent();
    // The SDL audio driver in use ("dummy", "pulseaudio", ...); empty when the
    // mixer is closed.
    static std::string DriverName();

    // Loads a WAV or OGG file; the clip is named after the file's stem. An
    // error line names the path, and the result is empty, when the file is
    // missing or cannot be decoded. Without an open mixer only WAV files load.
    static std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& path,
                                               AudioClip::Kind kind = AudioClip::Kind::Sound);

    // One-shots started since Init, muted or not.
    static std::uint64_t OneShotCount();

private:
    friend class AudioSource;
    friend class AudioClip;

    // One play of a chunk on a mixer channel. A channel is reused once its
    // chunk ends, so the serial tells whether it still carries this play.
    struct Voice {
        int channel = -1;
        std::uint64_t serial = 0;
    };
    static Voice PlayChunk(const AudioClip& clip, bool loop, float volume);
    static void SetVoiceVolume(const Voice& voice, float volume);
    static void StopVoice(const Voice& voice);

    // The music stream has one owner at a time: a new play takes it over.
    static std::uint64_t PlayMusic(const AudioClip& clip, bool loop, float volume);
    static bool OwnsMusic(std::uint64_t serial);
    static void SetMusicVolume(std::uint64_t serial, float volume);
    static void StopMusic(std::uint64_t serial);

    static void CountOneShot();
    static bool MixerOpen();
};

}  // namespace engine
