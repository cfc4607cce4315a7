// The background music: a sunny, bouncy loop in C major at 120 BPM, 16 bars
// (32 s). Ukulele-like strums, a round synth bass, a marimba tune, light
// drums and, in the second half, a soft pad. Every note is mixed into the
// loop with wrap-around and the room effects run on the loop as it repeats,
// so the end flows into the start without a seam.
#include <array>
#include <cmath>
#include <vector>

#include "tools/sounds/Sounds.h"

namespace sounds {

using namespace synth;

namespace {

constexpr double kBeat = 0.5;  // 120 BPM
constexpr double kBar = 4 * kBeat;
constexpr double kEighth = kBeat / 2;
constexpr int kBars = 16;

struct Chord {
    std::array<int, 4> voicing;  // close voicing around middle C, low to high
    int bass;                    // root in the bass register
};
constexpr Chord kC{{60, 64, 67, 72}, 36};
constexpr Chord kG{{59, 62, 67, 71}, 43};
constexpr Chord kAm{{57, 60, 64, 69}, 45};
constexpr Chord kF{{57, 60, 65, 69}, 41};
constexpr Chord kDm{{57, 62, 65, 69}, 38};

// Two eight-bar halves; the last G leads back to the first C.
constexpr std::array<Chord, kBars> kProgression = {kC,  kG, kAm, kF, kC,  kG, kF,  kG,
                                                   kAm, kF, kC,  kG, kAm, kF, kDm, kG};

struct Note {
    int bar;
    int eighth;  // position in the bar
    int midi;
    int eighths;  // length
};

// The tune: a singable first half, then a higher, airier answer.
// One bar per line: {bar, eighth, note, length in eighths}.
// clang-format off
constexpr Note kMelody[] = {
    {0, 0, 76, 2}, {0, 2, 79, 1}, {0, 3, 76, 1}, {0, 4, 72, 2}, {0, 6, 74, 2},
    {1, 0, 74, 2}, {1, 2, 71, 1}, {1, 3, 74, 1}, {1, 4, 79, 3},
    {2, 0, 72, 2}, {2, 2, 76, 1}, {2, 3, 81, 1}, {2, 4, 79, 2}, {2, 6, 76, 2},
    {3, 0, 77, 3}, {3, 3, 76, 1}, {3, 4, 72, 2}, {3, 6, 69, 2},
    {4, 0, 76, 2}, {4, 2, 79, 1}, {4, 3, 76, 1}, {4, 4, 84, 2}, {4, 6, 83, 1}, {4, 7, 81, 1},
    {5, 0, 79, 3}, {5, 3, 74, 1}, {5, 4, 71, 2}, {5, 6, 74, 2},
    {6, 0, 81, 2}, {6, 2, 79, 1}, {6, 3, 77, 1}, {6, 4, 76, 2}, {6, 6, 74, 2},
    {7, 0, 74, 3}, {7, 4, 67, 1}, {7, 5, 69, 1}, {7, 6, 71, 2},
    {8, 0, 84, 3}, {8, 3, 83, 1}, {8, 4, 81, 4},
    {9, 0, 81, 2}, {9, 2, 84, 2}, {9, 4, 77, 4},
    {10, 0, 79, 3}, {10, 3, 76, 1}, {10, 4, 79, 2}, {10, 6, 84, 2},
    {11, 0, 83, 4}, {11, 4, 86, 2}, {11, 6, 83, 2},
    {12, 0, 84, 2}, {12, 2, 81, 2}, {12, 4, 76, 2}, {12, 6, 81, 2},
    {13, 0, 84, 3}, {13, 3, 81, 1}, {13, 4, 77, 4},
    {14, 0, 77, 2}, {14, 2, 81, 2}, {14, 4, 86, 2}, {14, 6, 84, 2},
    {15, 0, 83, 3}, {15, 3, 81, 1}, {15, 4, 79, 2}, {15, 6, 74, 2},
};
// clang-format on

double At(int bar, double eighths) {
    return bar * kBar + eighths * kEighth;
}

// The island strum: down, down-up, up-down-up. Up strokes catch only the top
// strings and land softer.
void Strums(Buffer& loop) {
    struct Stroke {
        int eighth;
        bool down;
    };
    constexpr std::array<Stroke, 6> kPattern = {
        {{0, true}, {2, true}, {3, false}, {5, false}, {6, true}, {7, false}}};
    std::uint32_t seed = 1000;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kProgression[static_cast<std::size_t>(bar)];
        for (std::size_t s = 0; s < kPattern.size(); ++s) {
            const Stroke& stroke = kPattern[s];
            const int next = s + 1 < kPattern.size() ? kPattern[s + 1].eighth : 8;
            const double ring = (next - stroke.eighth) * kEighth + 0.04;
            for (int k = 0; k < 4; ++k) {
                const int string = stroke.down ? k : 3 - k;
                if (!stroke.down && string == 0) continue;
                MixWrapped(loop,
                           Pluck(NoteHz(chord.voicing[static_cast<std::size_t>(string)]), ring,
                                 stroke.down ? 0.32f : 0.24f, ++seed),
                           At(bar, stroke.eighth) + 0.012 * k, stroke.down ? 0.42f : 0.26f);
            }
        }
    }
}

// Root on the beat, a pickup before beat 3, the fifth and the octave.
void Bass(Buffer& loop) {
    struct Step {
        int eighth;
        int interval;
        int eighths;
    };
    constexpr std::array<Step, 4> kPattern = {{{0, 0, 2}, {3, 0, 1}, {4, 7, 2}, {6, 12, 2}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int root = kProgression[static_cast<std::size_t>(bar)].bass;
        for (const Step& step : kPattern)
            MixWrapped(loop, SynthBass(NoteHz(root + step.interval), step.eighths * kEighth - 0.03),
                       At(bar, step.eighth), 0.5f);
    }
}

void Melody(Buffer& loop) {
    for (const Note& n : kMelody)
        MixWrapped(loop, Mallet(NoteHz(n.midi), n.eighths * kEighth + 0.35), At(n.bar, n.eighth),
                   0.36f);
}

// Sustained chords under the second half, fading in and out with each bar.
void PadChords(Buffer& loop) {
    for (int bar = kBars / 2; bar < kBars; ++bar) {
        for (int midi : kProgression[static_cast<std::size_t>(bar)].voicing) {
            const double hz = NoteHz(midi);
            Buffer voice = Tone(
                kBar + 0.5, Wave::Saw,
                [hz](double t) { return hz * (1.0 + 0.002 * std::sin(t * 3)); },
                [](double t) { return Adsr(t, kBar, 0.4, 0.3, 0.8f, 0.5); });
            Filter(voice, FilterType::Lowpass, 1100.0);
            MixWrapped(loop, voice, At(bar, 0), 0.05f);
        }
    }
}

void Drums(Buffer& loop) {
    for (int bar = 0; bar < kBars; ++bar) {
        const bool fillBar = bar == kBars - 1;
        const bool halfEnd = bar == kBars / 2 - 1;
        // Kick on 1 and 3, with a push into the next bar at each half's end.
        for (int beat : {0, 2}) MixWrapped(loop, Kick(), At(bar, beat * 2), 0.55f);
        if (halfEnd || fillBar) MixWrapped(loop, Kick(0.6f), At(bar, 7), 0.5f);
        // Clap on 2 and 4.
        for (int beat : {1, 3}) {
            if (fillBar && beat == 3) continue;
            MixWrapped(loop, Clap(static_cast<std::uint32_t>(2000 + bar * 4 + beat)),
                       At(bar, beat * 2), 0.32f);
        }
        // Hats on the eighths, open on the last off-beat of every second bar.
        for (int e = 0; e < 8; ++e) {
            const bool open = e == 7 && bar % 2 == 1 && !fillBar;
            MixWrapped(loop, HiHat(open, static_cast<std::uint32_t>(3000 + bar * 8 + e)),
                       At(bar, e), e % 2 ? 0.2f : 0.12f);
        }
        // A quiet shaker on the sixteenths keeps it moving.
        for (int s = 0; s < 16; ++s)
            MixWrapped(loop, Shaker(static_cast<std::uint32_t>(4000 + bar * 16 + s)),
                       At(bar, s * 0.5), s % 2 ? 0.05f : 0.08f);
    }
    // A snare fill on the last beat leads back to the top, where a light
    // cymbal marks each half.
    for (int s = 0; s < 4; ++s)
        MixWrapped(loop, Snare(static_cast<std::uint32_t>(5000 + s)), At(kBars - 1, 6 + s * 0.5),
                   0.25f + 0.08f * static_cast<float>(s));
    MixWrapped(loop, Crash(5100), At(0, 0), 0.12f);
    MixWrapped(loop, Crash(5101), At(kBars / 2, 0), 0.12f);
}

}  // namespace

Buffer MusicLoop() {
    const double length = kBars * kBar;

    Buffer drums = Silence(length);
    Drums(drums);
    ReverbLoop(drums, 0.6f, 0.4f, 0.06f);

    Buffer bass = Silence(length);
    Bass(bass);

    Buffer strums = Silence(length);
    Strums(strums);
    PadChords(strums);
    ReverbLoop(strums, 0.75f, 0.35f, 0.12f);

    Buffer melody = Silence(length);
    Melody(melody);
    EchoLoop(melody, 3 * kEighth, 0.28f, 0.22f);
    ReverbLoop(melody, 0.8f, 0.3f, 0.16f);

    Buffer mix = Silence(length);
    for (const Buffer* part : {&drums, &bass, &strums, &melody})
        for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += (*part)[i];
    SoftClip(mix, 1.1f);
    Normalize(mix, 0.8f);
    return mix;
}

}  // namespace sounds
