/*
 * Mixes the active voices and one music stream block by block: each block is summed as floats in
 * sum_, then rounded and clipped once at the end. Voice slots are reused, so the serial stored in
 * a slot tells a caller whether it still carries the sound it started. Music that runs out is only
 * marked as ended; its stream stays in music_ until SetMusic swaps it out.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

int Mixer::Play(const Sound& sound, bool loop, float gain, std::uint64_t serial) {
    // The first free slot wins at once. With none free, one-shots with 300 and 120 frames left and
    // a loop with 50 give up the 120, since loops are passed over.
    int chosen = -1;
    std::uint32_t leastLeft = UINT32_MAX;
    for (int i = 0; i < kVoices; ++i) {
        const Voice& voice = voices_[static_cast<std::size_t>(i)];
        if (!voice.active) {
            chosen = i;
            break;
        }
        // Cannot wrap below zero, because AddVoice never moves a voice past its last frame.
        const std::uint32_t left = voice.sound.frames - voice.at;
        if (!voice.loop && left < leastLeft) {
            leastLeft = left;
            chosen = i;
        }
    }
    if (chosen >= 0)
        voices_[static_cast<std::size_t>(chosen)] = {sound, 0, gain, loop, true, serial};
    return chosen;
}

bool Mixer::Carries(int voice, std::uint64_t serial) const {
    if (voice < 0 || voice >= kVoices) return false;
    const Voice& v = voices_[static_cast<std::size_t>(voice)];
    return v.active && v.serial == serial;
}

// Neither the range of the index nor the serial is looked at here or in Stop; Carries answers for
// both.
void Mixer::SetGain(int voice, float gain) {
    voices_[static_cast<std::size_t>(voice)].gain = gain;
}

void Mixer::Stop(int voice) {
    voices_[static_cast<std::size_t>(voice)].active = false;
}

void Mixer::StopSamples(const std::int16_t* samples) {
    for (Voice& voice : voices_)
        if (voice.sound.samples == samples) voice.active = false;
}

void Mixer::StopAll() {
    for (Voice& voice : voices_) voice.active = false;
    musicEnded_ = true;
}

int Mixer::Gains(float* out) const {
    int n = 0;
    for (const Voice& voice : voices_)
        if (voice.active) out[n++] = voice.gain;
    return n;
}

std::unique_ptr<WavStream> Mixer::SetMusic(std::unique_ptr<WavStream> music, bool loop,
                                           float gain) {
    // After the swap the parameter holds the old stream, which is returned rather than destroyed
    // here, and the test of music_ below sees the new one.
    std::swap(music, music_);
    musicLoop_ = loop;
    musicGain_ = gain;
    musicEnded_ = !music_;
    return music;
}

void Mixer::Mix(std::int16_t* out, int frames) {
    // A request for 1200 frames is mixed as 512, 512 and 176, so the fixed buffers suffice for any
    // length.
    for (int done = 0; done < frames; done += kBlock)
        MixBlock(out + 2 * done, std::min(kBlock, frames - done));
}

void Mixer::MixBlock(std::int16_t* out, int frames) {
    std::fill_n(sum_.begin(), 2 * frames, 0.0f);
    for (Voice& voice : voices_)
        if (voice.active) AddVoice(voice, frames);
    if (MusicPlaying()) AddMusic(frames);
    // Clipping waits for the full sum: 30000 + 30000 - 30000 comes out as 30000, where clipping
    // after each addition would give 2767.
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = static_cast<std::int16_t>(
            std::lrint(std::clamp(sum_[static_cast<std::size_t>(i)], -32768.0f, 32767.0f)));
}

void Mixer::AddVoice(Voice& voice, int frames) {
    const Sound& sound = voice.sound;
    float* sum = sum_.data();
    for (int i = 0; i < frames && voice.active;) {
        if (voice.at >= sound.frames) {
            // A looping voice wraps within the same buffer, without a gap.
            if (!voice.loop || sound.frames == 0) {
                // An empty looping sound has to end here, as it would take 0 frames each time
                // round and never leave the loop.
                voice.active = false;
                break;
            }
            voice.at = 0;
        }
        // Takes up to the end of the block or of the sound, whichever is nearer: a 300 frame loop
        // fills a 512 frame block with 300 and then 212.
        const int take = static_cast<int>(std::min<std::uint32_t>(
            static_cast<std::uint32_t>(frames - i), sound.frames - voice.at));
        if (sound.channels == 1) {
            const std::int16_t* in = sound.samples + voice.at;
            for (int k = 0; k < take; ++k) {
                const float s = in[k] * voice.gain;
                sum[2 * (i + k)] += s;
                sum[2 * (i + k) + 1] += s;
            }
        } else {
            const std::int16_t* in = sound.samples + 2 * static_cast<std::size_t>(voice.at);
            for (int k = 0; k < 2 * take; ++k) sum[2 * i + k] += in[k] * voice.gain;
        }
        voice.at += static_cast<std::uint32_t>(take);
        i += take;
    }
    // A one-shot that ends exactly with the block frees its voice now instead of in the next
    // block.
    if (voice.at >= sound.frames && !voice.loop) voice.active = false;
}

void Mixer::AddMusic(int frames) {
    const int got = music_->Read(musicBlock_.data(), frames, musicLoop_);
    // A short read marks the end, but the frames it did deliver are still added below.
    if (got < frames) musicEnded_ = true;
    float* sum = sum_.data();
    if (music_->channels() == 1) {
        for (int k = 0; k < got; ++k) {
            const float s = musicBlock_[static_cast<std::size_t>(k)] * musicGain_;
            sum[2 * k] += s;
            sum[2 * k + 1] += s;
        }
    } else {
        for (int k = 0; k < 2 * got; ++k)
            sum[k] += musicBlock_[static_cast<std::size_t>(k)] * musicGain_;
    }
}

}  // namespace engine
