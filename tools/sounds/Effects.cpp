// The game's sound effects. Pitches stay in C major, the key of the music, so
// effects never clash with it.
#include <array>
#include <cmath>

#include "tools/sounds/Sounds.h"

namespace sounds {

using namespace synth;

namespace {

// A bright metallic ding: a mostly harmonic tone with a touch of the
// inharmonic ring of a struck coin and a square edge on the attack.
Buffer CoinDing(double hz, double ring) {
    Buffer out = Struck(hz, ring + 0.05,
                        {{1.0, 1.0f, ring * 0.35},
                         {2.0, 0.22f, ring * 0.18},
                         {3.0, 0.1f, ring * 0.1},
                         {2.76, 0.12f, 0.025}});
    Buffer edge = Tone(
        0.05, Wave::Square, [hz](double) { return hz; },
        [](double t) { return 0.12f * Perc(t, 0.001, 0.012); });
    Filter(edge, FilterType::Lowpass, 6000.0);
    MixInto(out, edge, 0.0);
    return out;
}

// Short high pings scattered over a span, like light glinting.
Buffer Sparkles(int count, double span, std::uint32_t seed) {
    Buffer out;
    Noise noise(seed);
    for (int i = 0; i < count; ++i) {
        const double at = span * i / count + noise.Range(0.0f, 0.6f) * span / count;
        const double hz = NoteHz(std::round(noise.Range(96.0f, 108.0f)));
        MixInto(out, Struck(hz, 0.18, {{1.0, 1.0f, 0.035}, {2.0, 0.2f, 0.015}}), at,
                noise.Range(0.5f, 1.0f) * (1.0f - 0.5f * i / count));
    }
    return out;
}

Buffer Chord(const std::initializer_list<double>& midi, double seconds, float brightness,
             float gain) {
    Buffer out;
    for (double note : midi) MixInto(out, Brass(NoteHz(note), seconds, brightness), 0.0, gain);
    return out;
}

void Finish(Buffer& out, float peak) {
    FadeEdges(out, 0.002, 0.05);
    Normalize(out, peak);
}

}  // namespace

// Two quick notes rising a fourth or fifth: the classic pickup, in seven
// pitch pairs so a stream of income sounds like a little tune, not a loop.
Buffer Coin(int variant) {
    constexpr std::array<std::array<double, 2>, 7> kPairs = {
        {{79, 84}, {81, 86}, {84, 88}, {86, 91}, {88, 93}, {79, 86}, {84, 91}}};
    const auto& pair = kPairs[static_cast<std::size_t>(variant) % kPairs.size()];
    Buffer out = CoinDing(NoteHz(pair[0]), 0.07);
    MixInto(out, CoinDing(NoteHz(pair[1]), 0.34), 0.055);
    MixInto(out, NoiseBurst(0.01, 5000.0, 14000.0, 0.0003, 0.002, 100 + variant), 0.0, 0.2f);
    Pad(out, 0.15);
    Echo(out, 0.075, 0.2f, 0.16f);
    Finish(out, 0.5f);
    return out;
}

// A soft "bloop" falling away, with a breath of air.
Buffer PopupClose() {
    Buffer out = Tone(
        0.2, Wave::Sine, [](double t) { return Glide(t, 0.1, 820.0, 260.0); },
        [](double t) { return Perc(t, 0.002, 0.05); });
    Buffer swish = NoiseBurst(0.22, 300.0, 9000.0, 0.02, 0.05, 7);
    Filter(swish, FilterType::Lowpass, [](double t) { return Glide(t, 0.15, 5000.0, 700.0); });
    MixInto(out, swish, 0.0, 0.35f);
    Pad(out, 0.2);
    Reverb(out, 0.7f, 0.35f, 0.1f);
    Finish(out, 0.5f);
    return out;
}

// A bubbly pop rising into a light tick.
Buffer PopupOpen() {
    const auto rise = [](double t) { return Glide(t, 0.07, 320.0, 980.0); };
    const auto amp = [](double t) { return Perc(t, 0.002, 0.045); };
    Buffer out = Tone(0.18, Wave::Sine, rise, amp);
    MixInto(out,
            Tone(
                0.18, Wave::Triangle, [&](double t) { return 2.0 * rise(t); },
                [&](double t) { return 0.15f * amp(t); }),
            0.0);
    MixInto(out, Struck(NoteHz(96), 0.12, {{1.0, 0.3f, 0.03}, {2.7, 0.1f, 0.01}}), 0.045);
    Pad(out, 0.25);
    Reverb(out, 0.7f, 0.3f, 0.12f);
    Finish(out, 0.6f);
    return out;
}

// A snare roll building up to a "ta-daa" brass hit and a cymbal: get ready.
Buffer MatchStart() {
    Buffer out;
    constexpr int kRollHits = 18;
    for (int k = 0; k < kRollHits; ++k) {
        const double x = static_cast<double>(k) / kRollHits;
        MixInto(out, Snare(200 + k), 0.9 * std::pow(x, 0.9),
                static_cast<float>(0.2 + 0.55 * x * x));
    }
    MixInto(out, Chord({43, 55, 59, 62, 67}, 0.12, 0.8f, 0.22f), 0.95);
    MixInto(out, Kick(), 0.95, 0.7f);
    MixInto(out, Chord({48, 55, 60, 64, 67, 72}, 0.75, 0.9f, 0.2f), 1.15);
    MixInto(out, Kick(), 1.15, 0.9f);
    MixInto(out, Snare(250), 1.15, 0.5f);
    MixInto(out, Crash(251), 1.15, 0.35f);
    Pad(out, 0.4);
    Reverb(out, 0.8f, 0.3f, 0.18f);
    Finish(out, 0.9f);
    return out;
}

// The sad trombone: three notes stepping down, then a long wobbling one.
Buffer Lose() {
    Buffer out;
    constexpr std::array<double, 3> kSteps = {58, 57, 56};
    for (std::size_t i = 0; i < kSteps.size(); ++i)
        MixInto(out, Brass(NoteHz(kSteps[i]), 0.3, 0.45f), 0.36 * static_cast<double>(i));
    MixInto(out, Brass(NoteHz(55), 1.1, 0.45f, 0.025), 1.08);
    Pad(out, 0.4);
    Reverb(out, 0.75f, 0.35f, 0.18f);
    Finish(out, 0.65f);
    return out;
}

// A power-up: a rising arpeggio over a swelling whoosh and bass, landing on a
// shimmering chord with glints.
Buffer MuscleUp() {
    Buffer out;
    constexpr std::array<double, 7> kArpeggio = {72, 76, 79, 84, 88, 91, 96};
    for (std::size_t i = 0; i < kArpeggio.size(); ++i) {
        const double hz = NoteHz(kArpeggio[i]);
        Buffer note = Tone(
            0.3, Wave::Square, [hz](double) { return hz; },
            [](double t) { return 0.25f * Perc(t, 0.002, 0.09); });
        MixInto(note,
                Tone(
                    0.3, Wave::Triangle, [hz](double) { return hz; },
                    [](double t) { return 0.5f * Perc(t, 0.002, 0.2); }),
                0.0);
        Filter(note, FilterType::Lowpass, 7000.0);
        MixInto(out, note, 0.065 * static_cast<double>(i));
    }
    Buffer whoosh = NoiseBurst(0.6, 100.0, 16000.0, 0.001, 10.0, 31);
    Filter(
        whoosh, FilterType::Bandpass, [](double t) { return Glide(t, 0.55, 400.0, 5000.0); }, 1.5);
    for (std::size_t i = 0; i < whoosh.size(); ++i)
        whoosh[i] *= Adsr(static_cast<double>(i) / kRate, 0.45, 0.4, 0.05, 1.0f, 0.15);
    MixInto(out, whoosh, 0.0, 0.5f);
    Buffer bass = Tone(
        0.6, Wave::Saw, [](double t) { return Glide(t, 0.5, 70.0, 140.0); },
        [](double t) { return Adsr(t, 0.45, 0.02, 0.1, 0.8f, 0.1); });
    Filter(bass, FilterType::Lowpass, 900.0);
    MixInto(out, bass, 0.0, 0.35f);
    for (double note : {84.0, 88.0, 91.0, 96.0}) MixInto(out, Bell(NoteHz(note), 1.1), 0.46, 0.22f);
    MixInto(out, Sparkles(12, 0.8, 41), 0.5, 0.12f);
    Pad(out, 0.4);
    Echo(out, 0.11, 0.25f, 0.18f);
    Reverb(out, 0.8f, 0.3f, 0.2f);
    Finish(out, 0.9f);
    return out;
}

// A heavy iron plate clanks down and bounces once, then a bright chime.
Buffer DumbbellUnlock() {
    const auto clank = [](double hz) {
        Buffer hit = Struck(hz, 0.6,
                            {{1.0, 1.0f, 0.25},
                             {2.32, 0.6f, 0.15},
                             {4.25, 0.45f, 0.08},
                             {6.63, 0.3f, 0.05},
                             {9.38, 0.2f, 0.03}});
        MixInto(hit, NoiseBurst(0.05, 2500.0, 12000.0, 0.0005, 0.01, 53), 0.0, 0.5f);
        MixInto(hit,
                Tone(
                    0.2, Wave::Sine, [](double t) { return Glide(t, 0.1, 110.0, 55.0); },
                    [](double t) { return Perc(t, 0.001, 0.08); }),
                0.0, 0.8f);
        return hit;
    };
    Buffer out = clank(330.0);
    MixInto(out, clank(330.0), 0.13, 0.35f);
    constexpr std::array<double, 4> kChime = {79, 84, 88, 91};
    for (std::size_t i = 0; i < kChime.size(); ++i)
        MixInto(out, Bell(NoteHz(kChime[i]), 1.2), 0.32 + 0.06 * static_cast<double>(i), 0.3f);
    MixInto(out, Sparkles(10, 0.7, 57), 0.4, 0.1f);
    Pad(out, 0.4);
    Reverb(out, 0.78f, 0.3f, 0.2f);
    Finish(out, 0.9f);
    return out;
}

// A quick run of coins up the scale and a bright "ching".
Buffer RewardCollect() {
    Buffer out;
    constexpr std::array<double, 6> kRun = {84, 86, 88, 91, 93, 96};
    for (std::size_t i = 0; i < kRun.size(); ++i)
        MixInto(out, CoinDing(NoteHz(kRun[i]), 0.12), 0.045 * static_cast<double>(i),
                0.6f + 0.05f * static_cast<float>(i));
    MixInto(out, Bell(NoteHz(100), 0.8), 0.3, 0.5f);
    MixInto(out, Bell(NoteHz(103), 0.8), 0.3, 0.3f);
    MixInto(out, NoiseBurst(0.05, 6000.0, 16000.0, 0.0005, 0.01, 61), 0.3, 0.3f);
    Pad(out, 0.3);
    Echo(out, 0.09, 0.25f, 0.2f);
    Reverb(out, 0.7f, 0.3f, 0.12f);
    Finish(out, 0.8f);
    return out;
}

// A brass fanfare up the major chord with drums, ending on a held chord
// with a glockenspiel run and glints.
Buffer Win() {
    struct Note {
        double at, seconds, midi;
    };
    constexpr std::array<Note, 5> kTune = {
        {{0.0, 0.11, 67}, {0.13, 0.11, 72}, {0.26, 0.11, 76}, {0.39, 0.28, 79}, {0.70, 0.11, 76}}};
    Buffer out;
    for (const Note& n : kTune) MixInto(out, Brass(NoteHz(n.midi), n.seconds, 0.9f), n.at, 0.35f);
    constexpr double kFinal = 0.83;
    for (double midi : {79.0, 84.0})
        MixInto(out, Brass(NoteHz(midi), 1.1, 0.9f, 0.012), kFinal, 0.3f);
    MixInto(out, Chord({48, 60, 64, 67}, 1.1, 0.7f, 0.18f), kFinal);

    constexpr std::array<double, 4> kSnareHits = {0.0, 0.13, 0.26, 0.39};
    for (std::size_t i = 0; i < kSnareHits.size(); ++i)
        MixInto(out, Snare(300 + static_cast<std::uint32_t>(i)), kSnareHits[i],
                0.2f + 0.05f * static_cast<float>(i));
    MixInto(out, Kick(), kFinal, 0.9f);
    MixInto(out, Snare(310), kFinal, 0.4f);
    MixInto(out, Crash(311), kFinal, 0.35f);

    constexpr std::array<double, 4> kGlock = {84, 88, 91, 96};
    for (std::size_t i = 0; i < kGlock.size(); ++i)
        MixInto(out, Mallet(NoteHz(kGlock[i] + 12), 0.6),
                kFinal + 0.1 + 0.06 * static_cast<double>(i), 0.12f);
    MixInto(out, Sparkles(14, 1.0, 71), kFinal + 0.2, 0.1f);
    Pad(out, 0.6);
    Reverb(out, 0.82f, 0.3f, 0.22f);
    Finish(out, 0.95f);
    return out;
}

}  // namespace sounds
