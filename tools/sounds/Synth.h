#pragma once

// A small synthesizer toolkit for the game's sound effects and music: mono
// float buffers at 44.1 kHz, oscillators, envelopes, filters, a few
// instruments and room effects. Everything is deterministic: noise comes from
// seeded generators, never from the clock.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

std::size_t Samples(double seconds);
Buffer Silence(double seconds);
double Seconds(const Buffer& buffer);
// MIDI note number to frequency (69 = A4 = 440 Hz).
double NoteHz(double midi);

// White noise in [-1, 1] from a seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next();
    // Uniform in [lo, hi).
    float Range(float lo, float hi);

private:
    std::uint32_t state_;
};

// ---- oscillators -----------------------------------------------------------

enum class Wave { Sine, Triangle, Square, Saw };

// Keeps its phase between calls so the pitch can glide without clicks. Square
// and saw are band-limited (PolyBLEP), so high notes do not alias.
class Osc {
public:
    explicit Osc(Wave wave, double phase = 0.0) : wave_(wave), phase_(phase) {}
    float Next(double hz);

private:
    Wave wave_;
    double phase_;  // in cycles, 0..1
};

// ---- envelopes (t in seconds from the note's start) -----------------------

// Linear attack, then exponential decay with time constant `decay`.
float Perc(double t, double attack, double decay);
// Attack, decay to `sustain`, hold until `length`, then release to 0.
float Adsr(double t, double length, double attack, double decay, float sustain, double release);
// Exponential glide from a to b over `seconds`, then stays at b.
double Glide(double t, double seconds, double a, double b);

// ---- filters ---------------------------------------------------------------

enum class FilterType { Lowpass, Highpass, Bandpass };

// An RBJ biquad (transposed direct form II).
class Biquad {
public:
    Biquad(FilterType type, double hz, double q) { Tune(type, hz, q); }
    void Tune(FilterType type, double hz, double q);  // keeps the state
    float Process(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

void Filter(Buffer& buffer, FilterType type, double hz, double q = 0.707);
// The cutoff follows hz(t); retuned every few samples.
void Filter(Buffer& buffer, FilterType type, const std::function<double(double)>& hz,
            double q = 0.707);

// ---- building and mixing ---------------------------------------------------

// Adds src into dst from `atSeconds`, growing dst as needed.
void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f);
// Adds src into a loop of fixed length; what runs past the end comes in again
// at the start, so the loop has no seam.
void MixWrapped(Buffer& loop, const Buffer& src, double atSeconds, float gain = 1.0f);
void Gain(Buffer& buffer, float gain);
void Pad(Buffer& buffer, double seconds);
// Short raised-cosine ramps at both ends, so a clip never starts or stops
// with a click.
void FadeEdges(Buffer& buffer, double fadeIn, double fadeOut);
// Scales to the given peak.
void Normalize(Buffer& buffer, float peak);
// Gentle saturation that rounds peaks instead of clipping them.
void SoftClip(Buffer& buffer, float drive);

// ---- room effects ----------------------------------------------------------

// A feedback delay; the buffer should be padded for the echoes to ring out.
void Echo(Buffer& buffer, double delaySeconds, float feedback, float wet);
// A small Schroeder/Freeverb room: 8 damped combs and 4 allpasses.
void Reverb(Buffer& buffer, float roomSize, float damping, float wet);
// The same effects on a loop: the tail of the end rings on into the start,
// as it would when the loop repeats.
void EchoLoop(Buffer& loop, double delaySeconds, float feedback, float wet);
void ReverbLoop(Buffer& loop, float roomSize, float damping, float wet);

// ---- instruments -----------------------------------------------------------

// A tone of one wave whose pitch follows hz(t) and loudness amp(t).
Buffer Tone(double seconds, Wave wave, const std::function<double(double)>& hz,
            const std::function<float(double)>& amp);

// A struck object: sine partials at ratios of the base pitch, each with its
// own level and decay (harmonic for chimes, inharmonic for metal).
struct Partial {
    double ratio;
    float gain;
    double decay;
};
Buffer Struck(double hz, double seconds, std::initializer_list<Partial> partials);
Buffer Bell(double hz, double seconds);
Buffer Mallet(double hz, double seconds);

// A plucked string (Karplus-Strong), tuned with a fractional delay.
Buffer Pluck(double hz, double seconds, float brightness, std::uint32_t seed);
// A warm brass voice: two detuned saws through an opening low-pass.
Buffer Brass(double hz, double seconds, float brightness, double vibratoDepth = 0.0);
// A round synth bass with a plucky filter.
Buffer SynthBass(double hz, double seconds);
// Noise through a band-pass with a percussive envelope.
Buffer NoiseBurst(double seconds, double lowHz, double highHz, double attack, double decay,
                  std::uint32_t seed);

// ---- drums -----------------------------------------------------------------

Buffer Kick(float punch = 1.0f);
Buffer Snare(std::uint32_t seed);
Buffer Clap(std::uint32_t seed);
Buffer HiHat(bool open, std::uint32_t seed);
Buffer Shaker(std::uint32_t seed);
Buffer Crash(std::uint32_t seed);

// ---- output ----------------------------------------------------------------

// Writes 16-bit PCM mono WAV. False when the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const Buffer& buffer);

}  // namespace synth
