/*
 * Turns times in seconds, pitches in hertz and noise seeds into mono sample buffers, then mixes,
 * shapes and saves them. Envelopes are pure functions of time, while noise, oscillators and
 * filters carry state from sample to sample. An instrument makes its own on each call, so no state
 * passes between notes and equal arguments give equal samples. Drums are layered from tones and
 * filtered noise bursts. Effects work in place without changing the length; their loop variants
 * run over two joined copies, and the WAV writer takes the finished buffer last.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace synth {

// Rounds to the nearest sample, so 0.0125 s (551.25) gives 551. Negative times count as 0, which
// keeps the cast to an unsigned type valid.
std::size_t Samples(double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

Buffer Silence(double seconds) {
    return Buffer(Samples(seconds), 0.0f);
}

double Seconds(const Buffer& buffer) {
    return static_cast<double>(buffer.size()) / kRate;
}

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

float Noise::Next() {
    // A 32-bit xorshift step. Zero would map to itself for good, which is why the constructor
    // swaps a zero seed for a constant; a nonzero state stays nonzero.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 4294967296.0 * 2.0 - 1.0);
}

float Noise::Range(float lo, float hi) {
    return lo + (Next() * 0.5f + 0.5f) * (hi - lo);
}

// ---- oscillators -----------------------------------------------------------

namespace {

// Smooths the jump of a saw or square over one sample, which removes most of
// the aliasing a naive edge makes.
double PolyBlep(double t, double dt) {
    // t is the phase in 0..1 and dt the phase step per sample. Right after the edge, t = 0 gives
    // -1, so a saw there becomes -1 - (-1) = 0, halfway through its jump. With dt = 0 neither
    // branch runs, so nothing is divided by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

float Osc::Next(double hz) {
    // A step of at most half a cycle means the single subtraction below is enough to bring the
    // phase back under 1. A negative pitch holds the phase still.
    const double dt = std::clamp(hz / kRate, 0.0, 0.5);
    double value = 0.0;
    switch (wave_) {
        case Wave::Sine:
            value = std::sin(2.0 * kPi * phase_);
            break;
        case Wave::Triangle:
            value = 1.0 - 4.0 * std::abs(phase_ - 0.5);
            break;
        case Wave::Saw:
            value = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
            break;
        case Wave::Square:
            // The wave rises at phase 0 and falls at 0.5. The second correction sees the phase
            // shifted by half a cycle, which puts it on the falling edge, and its sign is reversed
            // to match.
            value = (phase_ < 0.5 ? 1.0 : -1.0) + PolyBlep(phase_, dt) -
                    PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(value);
}

// ---- envelopes -------------------------------------------------------------

float Perc(double t, double attack, double decay) {
    // An attack of 0 skips the ramp and its division. The decay must be above 0; one decay time
    // after the peak the level is about 0.37.
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float Adsr(double t, double length, double attack, double decay, float sustain, double release) {
    // The level while the note is held. It is also read at `length`, so a note released early
    // falls from where it had got to: with a 0.05 s attack and a length of 0.025 s, the release
    // starts at 0.5, not at the sustain level.
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return static_cast<double>(sustain);
    };
    if (t < 0.0) return 0.0f;
    if (t < length) return static_cast<float>(held(t));
    // The release is a straight line: with length 2.0 and release 0.5, t = 2.25 gives half the
    // held level and t = 2.5 gives 0. A buffer needs length + release seconds to contain all of
    // it.
    const double fall = 1.0 - (t - length) / release;
    return static_cast<float>(fall > 0.0 ? held(length) * fall : 0.0);
}

double Glide(double t, double seconds, double a, double b) {
    // Testing the end first also avoids dividing by a glide time of 0. Both pitches must be
    // nonzero and of the same sign, because the curve moves by equal ratios in equal times.
    if (t >= seconds) return b;
    return a * std::pow(b / a, std::max(t, 0.0) / seconds);
}

// ---- filters ---------------------------------------------------------------

void Biquad::Tune(FilterType type, double hz, double q) {
    // The cutoff is held between 10 Hz and 19845 Hz, below half the sample rate. There sin(w0) is
    // positive, so with a positive q alpha is too, and the filter stays stable.
    const double w0 = 2.0 * kPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    double b0 = 0, b1 = 0, b2 = 0;
    switch (type) {
        case FilterType::Lowpass:
            b0 = (1.0 - cosw) / 2.0;
            b1 = 1.0 - cosw;
            b2 = b0;
            break;
        case FilterType::Highpass:
            b0 = (1.0 + cosw) / 2.0;
            b1 = -(1.0 + cosw);
            b2 = b0;
            break;
        case FilterType::Bandpass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            break;
    }
    // Dividing all coefficients by a0 here saves Process from doing it per sample.
    const double a0 = 1.0 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0 * cosw / a0;
    a2_ = (1.0 - alpha) / a0;
}

float Biquad::Process(float x) {
    const double y = b0_ * x + z1_;
    // z1_ needs the old z2_, so these two updates cannot swap places.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return static_cast<float>(y);
}

void Filter(Buffer& buffer, FilterType type, double hz, double q) {
    Biquad filter(type, hz, q);
    for (float& x : buffer) x = filter.Process(x);
}

void Filter(Buffer& buffer, FilterType type, const std::function<double(double)>& hz, double q) {
    constexpr std::size_t kRetuneEvery = 16;
    Biquad filter(type, hz(0.0), q);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // Retuning costs a sine and a cosine, so it is done once per 16 samples, about 0.36 ms.
        // The filter's memory survives, which keeps the sound continuous across the steps.
        if (i % kRetuneEvery == 0) filter.Tune(type, hz(static_cast<double>(i) / kRate), q);
        buffer[i] = filter.Process(buffer[i]);
    }
}

// ---- building and mixing ---------------------------------------------------

void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
    // src must not be dst itself: the resize would lengthen src too, and the loop would run past
    // the end.
    const std::size_t start = Samples(atSeconds);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

void MixWrapped(Buffer& loop, const Buffer& src, double atSeconds, float gain) {
    if (loop.empty()) return;
    const std::size_t start = Samples(atSeconds);
    // With a loop of 10 samples, a 4-sample src starting at 8 lands on 8, 9, 0 and 1. A src longer
    // than the loop laps over itself.
    for (std::size_t i = 0; i < src.size(); ++i) loop[(start + i) % loop.size()] += src[i] * gain;
}

void Gain(Buffer& buffer, float gain) {
    for (float& x : buffer) x *= gain;
}

void Pad(Buffer& buffer, double seconds) {
    buffer.resize(buffer.size() + Samples(seconds), 0.0f);
}

void FadeEdges(Buffer& buffer, double fadeIn, double fadeOut) {
    const std::size_t n = buffer.size();
    // Ramps are cut to the buffer's length. On a very short clip they overlap and their gains
    // multiply. A fade of 0 runs no iterations, so it divides by nothing.
    const std::size_t in = std::min(Samples(fadeIn), n);
    const std::size_t out = std::min(Samples(fadeOut), n);
    for (std::size_t i = 0; i < in; ++i)
        buffer[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    for (std::size_t i = 0; i < out; ++i)
        buffer[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

void Normalize(Buffer& buffer, float peak) {
    float max = 0.0f;
    for (float x : buffer) max = std::max(max, std::abs(x));
    // Quiet buffers are raised as well as loud ones lowered. Pure silence is left alone, as it has
    // no peak to divide by.
    if (max > 0.0f) Gain(buffer, peak / max);
}

void SoftClip(Buffer& buffer, float drive) {
    // Dividing by tanh(drive) keeps an input of 1 at 1 while lifting what lies below: with drive
    // 1.1, 0.5 becomes about 0.63. Drive must not be 0.
    const float norm = std::tanh(drive);
    for (float& x : buffer) x = std::tanh(drive * x) / norm;
}

// ---- room effects ----------------------------------------------------------

void Echo(Buffer& buffer, double delaySeconds, float feedback, float wet) {
    const std::size_t delay = std::max<std::size_t>(Samples(delaySeconds), 1);
    // Echoes are built apart from the dry sound, so wet sets only their level and not how they
    // feed back. With feedback 0.28 and wet 0.22 the repeats come at 0.22, 0.062 and 0.017. What
    // falls past the end is dropped.
    Buffer echoes(buffer.size(), 0.0f);
    for (std::size_t i = delay; i < buffer.size(); ++i)
        echoes[i] = buffer[i - delay] + feedback * echoes[i - delay];
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] += wet * echoes[i];
}

void Reverb(Buffer& buffer, float roomSize, float damping, float wet) {
    // Freeverb's tunings at 44.1 kHz.
    constexpr std::array<std::size_t, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<std::size_t, 4> kAllpasses = {556, 441, 341, 225};
    // Eight combs add up, and feedback multiplies a steady input by up to 1 / (1 - roomSize). At
    // 0.8 that is 8 * 5 = 40 times, which this gain brings down to 0.6.
    constexpr float kInputGain = 0.015f;
    constexpr float kWetScale = 3.0f;

    struct Comb {
        Buffer line;
        std::size_t index = 0;
        float store = 0.0f;
    };
    std::vector<Comb> combs;
    for (std::size_t length : kCombs) combs.push_back({Buffer(length, 0.0f)});
    std::vector<Comb> allpasses;
    for (std::size_t length : kAllpasses) allpasses.push_back({Buffer(length, 0.0f)});

    for (float& sample : buffer) {
        const float input = sample * kInputGain;
        float out = 0.0f;
        for (Comb& c : combs) {
            // The slot is read before it is overwritten, so the delay equals the line's length.
            const float delayed = c.line[c.index];
            // A one-pole low-pass inside the feedback path: higher damping makes the treble die
            // sooner than the bass. roomSize must stay below 1 for the tail to fade.
            c.store = delayed * (1.0f - damping) + c.store * damping;
            c.line[c.index] = input + c.store * roomSize;
            c.index = (c.index + 1) % c.line.size();
            out += delayed;
        }
        for (Comb& a : allpasses) {
            const float delayed = a.line[a.index];
            // The line must take the incoming `out` before it is replaced below. The allpasses run
            // in series, each fed by the one before, and smear the combs' echoes in time.
            a.line[a.index] = out + delayed * 0.5f;
            a.index = (a.index + 1) % a.line.size();
            out = delayed - out;
        }
        sample += wet * kWetScale * out;
    }
}

namespace {

// Runs an effect over two copies of the loop and keeps the second: by then
// the effect carries the end's tail, exactly as when the loop repeats.
void OnLoop(Buffer& loop, const std::function<void(Buffer&)>& effect) {
    Buffer twice(loop);
    twice.insert(twice.end(), loop.begin(), loop.end());
    // The effect must keep the buffer's length: everything after the first copy is written back
    // over the loop, which has room for exactly one.
    effect(twice);
    std::copy(twice.begin() + static_cast<std::ptrdiff_t>(loop.size()), twice.end(), loop.begin());
}

}  // namespace

void EchoLoop(Buffer& loop, double delaySeconds, float feedback, float wet) {
    OnLoop(loop, [&](Buffer& b) { Echo(b, delaySeconds, feedback, wet); });
}

void ReverbLoop(Buffer& loop, float roomSize, float damping, float wet) {
    OnLoop(loop, [&](Buffer& b) { Reverb(b, roomSize, damping, wet); });
}

// ---- instruments -----------------------------------------------------------

Buffer Tone(double seconds, Wave wave, const std::function<double(double)>& hz,
            const std::function<float(double)>& amp) {
    // No edge fade is added, so amp should be close to 0 by `seconds` or the tone ends in a click.
    Buffer out = Silence(seconds);
    Osc osc(wave);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = osc.Next(hz(t)) * amp(t);
    }
    return out;
}

Buffer Struck(double hz, double seconds, std::initializer_list<Partial> partials) {
    Buffer out = Silence(seconds);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        // Partials from 19845 Hz up are left out, since those above 22050 Hz would fold back as
        // false lower tones.
        if (f >= 0.45 * kRate) continue;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            out[i] +=
                p.gain * Perc(t, 0.001, p.decay) * static_cast<float>(std::sin(2.0 * kPi * f * t));
        }
    }
    FadeEdges(out, 0.0, 0.02);
    return out;
}

Buffer Bell(double hz, double seconds) {
    // The decay follows the length, so about 4% of the base partial is left at the end for the
    // closing fade to remove.
    const double d = seconds * 0.3;
    return Struck(hz, seconds,
                  {{1.0, 1.0f, d},
                   {2.0, 0.35f, d * 0.6},
                   {3.0, 0.2f, d * 0.4},
                   {4.16, 0.12f, d * 0.25},
                   {5.43, 0.06f, d * 0.15}});
}

Buffer Mallet(double hz, double seconds) {
    // Only the base partial rings in step with the length. The upper two keep decays of 50 ms and
    // 15 ms, so they colour just the strike.
    const double d = seconds * 0.35;
    return Struck(hz, seconds, {{1.0, 1.0f, d}, {4.0, 0.3f, 0.05}, {9.9, 0.08f, 0.015}});
}

Buffer Pluck(double hz, double seconds, float brightness, std::uint32_t seed) {
    // Loop delay = line length + half a sample (the averaging filter) + the
    // allpass's fractional delay; keeping the fraction in [0.1, 1.1) keeps the
    // allpass well behaved.
    const double period = kRate / hz;
    // At 440 Hz the period is 100.227 samples: the length becomes 99, the fraction 0.727 and c
    // about 0.158. Whole samples alone would put the note out of tune, more so the higher it is.
    const int length = std::max(2, static_cast<int>(std::floor(period - 0.6)));
    const double fraction = period - 0.5 - length;
    const double c = (1.0 - fraction) / (1.0 + fraction);

    Buffer line(static_cast<std::size_t>(length));
    Noise noise(seed);
    float smooth = 0.0f;
    for (float& x : line) {
        // Smooths the noise that excites the string: brightness 1 leaves it as it is, lower values
        // dull it.
        smooth += brightness * (noise.Next() - smooth);
        x = smooth;
    }
    // The averaging filter lets a constant offset through, so it would linger in the ringing
    // string. Taking out the mean prevents that.
    float mean = 0.0f;
    for (float x : line) mean += x / static_cast<float>(length);
    for (float& x : line) x -= mean;

    // Low strings lose less per period, so every note rings about as long.
    const double loss = std::pow(0.5, 1.0 / (hz * 1.2));
    Buffer out = Silence(seconds);
    std::size_t index = 0;
    double previous = 0.0, apIn = 0.0, apOut = 0.0;
    for (float& sample : out) {
        const double y = line[index];
        // The loss applies once per trip round the line, and there are hz trips a second. At 440
        // Hz, 528 trips take 1.2 s and halve the level; other pitches halve in the same time.
        const double averaged = 0.5 * (y + previous) * loss;
        previous = y;
        const double shifted = c * averaged + apIn - c * apOut;
        apIn = averaged;
        apOut = shifted;
        line[index] = static_cast<float>(shifted);
        index = (index + 1) % line.size();
        sample = static_cast<float>(y);
    }
    FadeEdges(out, 0.001, 0.04);
    return out;
}

Buffer Brass(double hz, double seconds, float brightness, double vibratoDepth) {
    constexpr double kRelease = 0.12;
    Buffer out = Silence(seconds + kRelease);
    // Different starting phases keep the two saws from jumping together on the first sample.
    Osc a(Wave::Saw), b(Wave::Saw, 0.31), sub(Wave::Triangle, 0.5);
    Biquad filter(FilterType::Lowpass, hz, 1.1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Players scoop up into the note and let vibrato bloom on long ones.
        const double vibrato =
            1.0 + vibratoDepth * std::sin(2.0 * kPi * 5.5 * t) * std::min(1.0, t / 0.35);
        const double pitch = hz * vibrato * Glide(t, 0.045, 0.97, 1.0);
        // The saws sit 0.35% above and below the pitch. At 440 Hz they are about 3 Hz apart, heard
        // as a slow beating.
        const float raw = 0.5f * a.Next(pitch * 1.0035) + 0.5f * b.Next(pitch * 0.9965) +
                          0.12f * sub.Next(pitch * 0.5);
        // The first pass retunes before any sound goes through, so the constructor's cutoff is not
        // heard. For 440 Hz, brightness 0.5 and a fully open envelope the cutoff is 250 + 440 *
        // 4.5 = 2230 Hz.
        if (i % 16 == 0) {
            const float opening = Adsr(t, seconds, 0.05, 0.25, 0.55f, kRelease);
            filter.Tune(FilterType::Lowpass, 250.0 + hz * (1.0 + brightness * 7.0 * opening), 1.1);
        }
        out[i] = filter.Process(raw) * Adsr(t, seconds, 0.025, 0.2, 0.8f, kRelease);
    }
    return out;
}

Buffer SynthBass(double hz, double seconds) {
    constexpr double kRelease = 0.06;
    Buffer out = Silence(seconds + kRelease);
    Osc tri(Wave::Triangle), saw(Wave::Saw);
    Biquad filter(FilterType::Lowpass, 1500.0, 1.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // At 55 Hz the cutoff starts at 1770 Hz and sinks towards 370 Hz with a 70 ms time
        // constant, which makes the pluck.
        if (i % 16 == 0)
            filter.Tune(FilterType::Lowpass, 260.0 + hz * 2.0 + 1400.0 * std::exp(-t / 0.07), 1.0);
        const float raw = 0.75f * tri.Next(hz) + 0.35f * saw.Next(hz);
        out[i] = filter.Process(raw) * Adsr(t, seconds, 0.004, 0.14, 0.6f, kRelease);
    }
    return out;
}

Buffer NoiseBurst(double seconds, double lowHz, double highHz, double attack, double decay,
                  std::uint32_t seed) {
    Buffer out = Silence(seconds);
    Noise noise(seed);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = noise.Next() * Perc(static_cast<double>(i) / kRate, attack, decay);
    // The two filters in a row form the band, so lowHz should lie below highHz. They run after the
    // envelope and soften its onset a little.
    Filter(out, FilterType::Highpass, lowHz);
    Filter(out, FilterType::Lowpass, highHz);
    FadeEdges(out, 0.0, 0.01);
    return out;
}

// ---- drums -----------------------------------------------------------------

Buffer Kick(float punch) {
    // The pitch drops from 161 Hz towards 46 Hz within a few hundredths of a second, which gives
    // the thump.
    Buffer out = Tone(
        0.4, Wave::Sine, [](double t) { return 46.0 + 115.0 * std::exp(-t / 0.035); },
        [](double t) { return Perc(t, 0.0015, 0.16); });
    // punch scales only this click, not the body. The fixed seed makes kicks of equal punch
    // identical.
    MixInto(out, NoiseBurst(0.012, 1200.0, 7000.0, 0.0005, 0.003, 11), 0.0, 0.25f * punch);
    SoftClip(out, 1.4f);
    FadeEdges(out, 0.0, 0.03);
    return out;
}

Buffer Snare(std::uint32_t seed) {
    Buffer out = Tone(
        0.3, Wave::Sine, [](double t) { return 180.0 + 60.0 * std::exp(-t / 0.02); },
        [](double t) { return 0.55f * Perc(t, 0.001, 0.05); });
    MixInto(out, NoiseBurst(0.3, 1100.0, 9000.0, 0.001, 0.09, seed), 0.0, 0.85f);
    return out;
}

Buffer Clap(std::uint32_t seed) {
    // Several hands a few milliseconds apart, then the room.
    Buffer out;
    // The hands start at 0, 11 and 22 ms and the tail at 33 ms. The buffer starts empty and
    // MixInto grows it, to about 0.313 s in the end. Separate seeds keep the bursts from being
    // copies of one another.
    for (int i = 0; i < 3; ++i)
        MixInto(out, NoiseBurst(0.03, 900.0, 4000.0, 0.0005, 0.005, seed + i), i * 0.011, 0.7f);
    MixInto(out, NoiseBurst(0.28, 900.0, 5000.0, 0.001, 0.075, seed + 7), 0.033, 1.0f);
    return out;
}

Buffer HiHat(bool open, std::uint32_t seed) {
    // Open and closed hats share one band and differ just in length and decay.
    return NoiseBurst(open ? 0.45 : 0.08, 7000.0, 15000.0, 0.0005, open ? 0.16 : 0.025, seed);
}

Buffer Shaker(std::uint32_t seed) {
    return NoiseBurst(0.09, 4500.0, 11000.0, 0.008, 0.025, seed);
}

Buffer Crash(std::uint32_t seed) {
    Buffer out = NoiseBurst(2.2, 3500.0, 13000.0, 0.001, 0.65, seed);
    MixInto(out, NoiseBurst(0.6, 1500.0, 6000.0, 0.001, 0.08, seed + 1), 0.0, 0.5f);
    // About 3% of the long burst is still sounding at 2.2 s, so a longer fade lets it die away
    // smoothly.
    FadeEdges(out, 0.0, 0.3);
    return out;
}

// ---- output ----------------------------------------------------------------

namespace {

void Put16(std::ofstream& out, std::uint16_t v) {
    // Writing the low byte first by hand gives the little-endian order WAV needs, whatever the
    // machine's own order.
    const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool WriteWav(const std::filesystem::path& path, const Buffer& buffer) {
    // An existing file is replaced. Binary mode stops Windows from adding a byte wherever a sample
    // contains the value 10.
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto dataBytes = static_cast<std::uint32_t>(buffer.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data chunk's header make 36.
    Put32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put32(out, 16);         // fmt chunk size
    Put16(out, 1);          // PCM
    Put16(out, 1);          // mono
    Put32(out, kRate);      // sample rate
    Put32(out, kRate * 2);  // byte rate
    Put16(out, 2);          // block align
    Put16(out, 16);         // bits per sample
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float x : buffer) {
        // Clamping comes first because a value beyond 16 bits would wrap to the opposite sign.
        // Full scale is 32767 both ways, so -1 becomes -32767.
        const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return static_cast<bool>(out);
}

}  // namespace synth
