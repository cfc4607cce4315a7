#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/Wav.h"

namespace engine {

// The sum of everything that sounds: a fixed table of voices, each a decoded
// sound at its own gain, and one streamed music track, mixed to 16-bit
// stereo. It has no thread and no lock of its own: its owner calls Mix on
// the sound device's thread and everything else on the game's, each under
// the one lock the owner keeps for it. Nothing here allocates.
class Mixer {
public:
    // More than any screen of the game plays at once.
    static constexpr int kVoices = 64;

    struct Sound {
        const std::int16_t* samples = nullptr;
        std::uint32_t frames = 0;
        int channels = 1;  // mono is heard equally on both sides
    };

    // Starts a sound on a free voice and returns the voice. When every voice
    // is busy, the one-shot with the least left to play gives its voice up;
    // -1 when every voice loops. The serial names this play to the caller.
    int Play(const Sound& sound, bool loop, float gain, std::uint64_t serial);
    // The voice still plays the sound started with this serial.
    bool Carries(int voice, std::uint64_t serial) const;
    void SetGain(int voice, float gain);
    void Stop(int voice);
    // Stops every voice reading these samples, before they are freed.
    void StopSamples(const std::int16_t* samples);
    void StopAll();
    // The gain of each sounding voice, in voice order; `out` holds kVoices.
    int Gains(float* out) const;

    // Takes the music over and hands back the stream it replaces, to be
    // freed outside the device lock. A null stream only stops the music.
    std::unique_ptr<WavStream> SetMusic(std::unique_ptr<WavStream> music, bool loop, float gain);
    void SetMusicGain(float gain) { musicGain_ = gain; }
    bool MusicPlaying() const { return music_ && !musicEnded_; }
    float musicGain() const { return musicGain_; }

    // Fills `frames` interleaved stereo frames. Sums beyond the 16-bit range
    // are clipped.
    void Mix(std::int16_t* out, int frames);

private:
    static constexpr int kBlock = 512;

    struct Voice {
        Sound sound;
        std::uint32_t at = 0;  // the next frame to play
        float gain = 0.0f;
        bool loop = false;
        bool active = false;
        std::uint64_t serial = 0;
    };

    void MixBlock(std::int16_t* out, int frames);
    void AddVoice(Voice& voice, int frames);
    void AddMusic(int frames);

    std::array<Voice, kVoices> voices_{};
    std::unique_ptr<WavStream> music_;
    float musicGain_ = 0.0f;
    bool musicLoop_ = false;
    bool musicEnded_ = false;
    std::array<float, 2 * kBlock> sum_{};
    std::array<std::int16_t, 2 * kBlock> musicBlock_{};
};

}  // namespace engine
