/*
 * Checks the mixer and the WAV reader by exact sample values, without opening an audio device. In
 * the mixer tests, samples made in memory go in through Play, Mix fills a buffer of interleaved
 * stereo, and the numbers in that buffer are compared. The WAV tests build a file byte by byte
 * from a WavSpec, write it to a scratch directory and read it back. ReadWavInfo has to come first
 * there, since both DecodeWav and WavStream::Open take its result. The last test joins the halves
 * by playing a file's stream as the mixer's music.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/Wav.h"
#include "tests/prefs_test_dir.h"

using engine::Mixer;
using engine::WavInfo;

namespace {

// Interleaved stereo output of `frames` frames.
std::vector<std::int16_t> Mixed(Mixer& mixer, int frames) {
    // Two samples per frame, filled with -1 so that silence only shows as 0 if Mix really wrote
    // it.
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames), -1);
    mixer.Mix(out.data(), frames);
    return out;
}

// Hands over a pointer to the samples, so the vector has to outlive the voice that plays it. The
// count is in frames, which for one channel equals the number of samples.
Mixer::Sound Mono(const std::vector<std::int16_t>& samples) {
    return {samples.data(), static_cast<std::uint32_t>(samples.size()), 1};
}

TEST(MixerTest, VoicesAddAtTheirGainsAndTheSumIsClipped) {
    const std::vector<std::int16_t> loud(4, 20000), quiet(4, -8000);
    const std::vector<std::int16_t> stereo = {1000, -1000, 1000, -1000, 1000, -1000, 1000, -1000};
    struct Case {
        const char* name;
        std::vector<std::pair<Mixer::Sound, float>> voices;
        std::int16_t left, right;
    };
    // The sums behind the expected values: 20000 * 0.5 = 10000; adding -8000 * 0.25 = -2000 gives
    // 8000. Twice 20000 is 40000, held at 32767. The low clip needs five voices: four times -8000
    // is -32000 and still fits, five times is -40000 and stops at -32768.
    const Case cases[] = {
        {"one at half", {{Mono(loud), 0.5f}}, 10000, 10000},
        {"two summed", {{Mono(loud), 0.5f}, {Mono(quiet), 0.25f}}, 8000, 8000},
        {"stereo keeps its sides", {{{stereo.data(), 4, 2}, 1.0f}}, 1000, -1000},
        {"clipped high", {{Mono(loud), 1.0f}, {Mono(loud), 1.0f}}, 32767, 32767},
        {"clipped low",
         {{Mono(quiet), 1.0f},
          {Mono(quiet), 1.0f},
          {Mono(quiet), 1.0f},
          {Mono(quiet), 1.0f},
          {Mono(quiet), 1.0f}},
         -32768,
         -32768},
        {"muted", {{Mono(loud), 0.0f}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        // The serial names the sound in a voice. Carries compares it, so a handle to a sound that
        // has ended is not mistaken for a newer one in the same voice.
        std::uint64_t serial = 1;
        for (const auto& [sound, gain] : c.voices) mixer.Play(sound, false, gain, serial++);
        // Six frames from sounds of four, so the last two frames, samples 8 to 11, lie past the
        // end.
        const std::vector<std::int16_t> out = Mixed(mixer, 6);
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(out[2 * f], c.left) << "frame " << f;
            EXPECT_EQ(out[2 * f + 1], c.right) << "frame " << f;
        }
        // Past the sounds' end there is silence and the voices are free.
        EXPECT_EQ(out[8], 0);
        EXPECT_EQ(out[11], 0);
        EXPECT_FALSE(mixer.Carries(0, 1));
    }
}

TEST(MixerTest, ALoopWrapsWithoutAGapAcrossBuffersAndAPlainSoundEnds) {
    std::vector<std::int16_t> ramp(1000);
    // Each sample is its position plus one, so a value in the output tells which input frame it
    // came from.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i + 1);
    Mixer mixer;
    const int looped = mixer.Play(Mono(ramp), true, 1.0f, 7);
    // More than one internal block, and wrapping inside it.
    std::vector<std::int16_t> out = Mixed(mixer, 1300);
    // Frame 999 is the ramp's last sample and frame 1000 its first again. Frame 1299 is 299 past
    // the wrap, hence 300, read here from the right side.
    EXPECT_EQ(out[2 * 999], 1000);
    EXPECT_EQ(out[2 * 1000], 1);
    EXPECT_EQ(out[2 * 1299 + 1], 300);
    out = Mixed(mixer, 800);  // goes on where it stopped
    // The first buffer ended on 300. The 700 samples from 301 to 1000 fill frames 0 to 699, so the
    // wrap falls on frame 700.
    EXPECT_EQ(out[0], 301);
    EXPECT_EQ(out[2 * 700], 1);
    EXPECT_TRUE(mixer.Carries(looped, 7));
    mixer.Stop(looped);
    EXPECT_FALSE(mixer.Carries(looped, 7));

    const int once = mixer.Play(Mono(ramp), false, 1.0f, 8);
    out = Mixed(mixer, 1300);
    EXPECT_EQ(out[2 * 999], 1000);
    EXPECT_EQ(out[2 * 1000], 0);
    EXPECT_FALSE(mixer.Carries(once, 8));
}

TEST(MixerTest, AFullTableGivesUpTheOneShotNearestItsEndAndNeverALoop) {
    std::vector<std::int16_t> samples(2000, 100);
    Mixer mixer;
    // Every voice busy: loops, and one-shots with more and more left.
    for (int i = 0; i < Mixer::kVoices; ++i) {
        // Even voices loop and odd ones play once. Voice i gets 1000 + i frames, so among the
        // one-shots a lower index means less left to play. The sum must stay within the 2000
        // samples.
        const bool loop = i % 2 == 0;
        const std::uint32_t frames = 1000 + static_cast<std::uint32_t>(i);
        // The returned index must be i, so free voices are handed out from the first upwards; the
        // checks below rely on that to know who sits where.
        ASSERT_EQ(mixer.Play({samples.data(), frames, 1}, loop, 0.5f, 100 + i), i);
    }
    // Voice 1 has the least left of the one-shots.
    EXPECT_EQ(mixer.Play(Mono(samples), false, 1.0f, 1), 1);
    EXPECT_FALSE(mixer.Carries(1, 101));
    EXPECT_TRUE(mixer.Carries(1, 1));
    // Voice 1 now has 2000 frames left, so the one-shot nearest its end is voice 3 with 1003.
    EXPECT_EQ(mixer.Play(Mono(samples), false, 1.0f, 2), 3);

    Mixer loops;
    for (int i = 0; i < Mixer::kVoices; ++i) loops.Play(Mono(samples), true, 1.0f, 100 + i);
    // With loops in every voice there is nothing to give up: the new sound is refused with -1 and
    // the loops stay.
    EXPECT_EQ(loops.Play(Mono(samples), false, 1.0f, 1), -1);
    // Gains writes one value per busy voice, so the array needs room for all of them.
    float gains[Mixer::kVoices];
    EXPECT_EQ(loops.Gains(gains), Mixer::kVoices);
}

// ---- WAV files ------------------------------------------------------------

struct WavSpec {
    // The defaults describe a plain 16-bit mono file, and each test names only what differs.
    // Designated initialisers must follow the order of declaration, so moving a field here can
    // break the cases below.
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint32_t claimedData = 0;  // the data chunk's size field, when not the data's size
    bool extensible = false;
    bool oddChunkFirst = false;  // a padded chunk of odd size before the format
};

// Writes the low byte first whatever the host's byte order: 0xFFFE becomes FE FF.
void Put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, std::uint32_t v) {
    // The low half goes first, so 0x12345678 comes out as 78 56 34 12.
    Put16(s, static_cast<std::uint16_t>(v & 0xffff));
    Put16(s, static_cast<std::uint16_t>(v >> 16));
}

std::string WavBytes(const WavSpec& w, const std::vector<std::uint8_t>& data) {
    std::string body = "WAVE";
    // The length is passed because the literal holds zero bytes, which would end it early. The
    // chunk states a size of 3, and the padding byte after "abc" is not counted; a reader that
    // ignores it looks for the next chunk one byte too soon.
    if (w.oddChunkFirst) body += std::string("LIST\x03\0\0\0abc\0", 12);
    body += "fmt ";
    // The size of what follows in this chunk: 16 bytes for the plain fields, and 24 more for the
    // extension, a 2-byte length and the 22 bytes it announces.
    Put32(body, w.extensible ? 40 : 16);
    // In the extensible form this field only marks the form; the real tag follows in the
    // extension.
    Put16(body, w.extensible ? 0xFFFE : w.tag);
    Put16(body, w.channels);
    Put32(body, w.rate);
    // Bytes per frame: 2 channels of 16 bits make 4, and at 44100 Hz the next field is then 176400
    // bytes a second.
    const std::uint16_t align = static_cast<std::uint16_t>(w.channels * w.bits / 8);
    Put32(body, w.rate * align);
    Put16(body, align);
    Put16(body, w.bits);
    if (w.extensible) {
        Put16(body, 22);
        Put16(body, w.bits);
        Put32(body, 0);
        Put16(body, w.tag);
        // With the tag just written these 14 bytes make 16, and 2 + 4 + 16 gives the 22 announced
        // above.
        body += std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
    }
    body += "data";
    // A claimed size replaces the true one only in this field; the bytes written stay the same,
    // which gives a data chunk that promises more than the file holds.
    Put32(body, w.claimedData ? w.claimedData : static_cast<std::uint32_t>(data.size()));
    body.append(data.begin(), data.end());
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

std::vector<std::uint8_t> Le16s(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> bytes;
    for (std::int16_t s : samples) {
        bytes.push_back(static_cast<std::uint8_t>(s & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
    }
    return bytes;
}

class WavTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& bytes, const char* name = "clip.wav") {
        const std::filesystem::path path = dir.path() / name;
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned. Calls with the same name overwrite the earlier
        // file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    PrefsTestDir dir;  // any empty scratch directory
};

TEST_F(WavTest, PcmLayoutsDecodeTo16BitMonoOrStereoAtTheMixersRate) {
    struct Case {
        const char* name;
        WavSpec spec;
        std::vector<std::uint8_t> data;
        float seconds;
        int channels;
        std::vector<std::int16_t> first;  // the first decoded samples
        std::size_t frames;               // decoded frames at 44100 Hz
    };
    // 8-bit samples are unsigned around 128, so 192 becomes (192 - 128) * 256 = 16384 and 0
    // becomes -32768. At 22050 Hz, 2205 frames last 0.1 s and turn into 4410 at 44100 Hz. Where
    // 1000 bytes are claimed but 6 exist, the three samples present are what counts.
    const Case cases[] = {
        {"8-bit mono",
         {.bits = 8},
         std::vector<std::uint8_t>(441, 192),
         0.01f,
         1,
         {16384, 16384},
         441},
        {"8-bit stereo",
         {.channels = 2, .bits = 8},
         {255, 0, 255, 0},
         2.0f / 44100,
         2,
         {32511, -32768, 32511, -32768},
         2},
        {"16-bit mono", {}, Le16s({1000, -2000, 3000}), 3.0f / 44100, 1, {1000, -2000, 3000}, 3},
        {"16-bit stereo",
         {.channels = 2},
         Le16s({1000, -1000, 2000, -2000}),
         2.0f / 44100,
         2,
         {1000, -1000, 2000, -2000},
         2},
        {"extensible 16-bit",
         {.extensible = true},
         Le16s({123, 456}),
         2.0f / 44100,
         1,
         {123, 456},
         2},
        {"16-bit mono at 22050 Hz",
         {.rate = 22050},
         Le16s(std::vector<std::int16_t>(2205, 8000)),
         0.1f,
         1,
         {},
         4410},
        {"a padded chunk first",
         {.oddChunkFirst = true},
         Le16s({7, 8}),
         2.0f / 44100,
         1,
         {7, 8},
         2},
        {"data claimed past the end",
         {.claimedData = 1000},
         Le16s({5, 6, 7}),
         3.0f / 44100,
         1,
         {5, 6, 7},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Write(WavBytes(c.spec, c.data));
        std::string why;
        const std::optional<WavInfo> info = engine::ReadWavInfo(path, why);
        ASSERT_TRUE(info) << why;
        EXPECT_NEAR(info->Seconds(), c.seconds, 1e-6f);
        const std::optional<engine::Pcm> pcm = engine::DecodeWav(path, *info, 44100, why);
        ASSERT_TRUE(pcm) << why;
        EXPECT_EQ(pcm->channels, c.channels);
        // Two frames of slack, since a resampler may give slightly more or fewer than the exact
        // ratio.
        EXPECT_NEAR(static_cast<double>(pcm->Frames()), static_cast<double>(c.frames), 2.0);
        ASSERT_GE(pcm->samples.size(), c.first.size());
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(pcm->samples[i], c.first[i]) << "sample " << i;
        if (c.spec.rate == 22050) {  // resampled, the level holds
            // Taken from the middle, away from the ends, where resampling can bend a constant
            // level.
            EXPECT_NEAR(pcm->samples[pcm->samples.size() / 2], 8000, 40);
        }
    }
}

TEST_F(WavTest, FilesThatAreNoPlayableWavSayWhy) {
    std::string noDataBytes = WavBytes({}, {});
    // An empty data chunk is just its name and a size, 4 + 4 bytes, so the cut leaves a file that
    // ends after its format.
    noDataBytes.resize(noDataBytes.size() - 8);  // drop the data chunk's head
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    const Case cases[] = {
        {"text", "not a sound at all", "not a WAV file"},
        {"empty", "", "not a WAV file"},
        {"compressed", WavBytes({.tag = 2, .bits = 4}, {1, 2}),
         "a sample layout this game does not play"},
        {"a rate no device plays", WavBytes({.rate = 4000000}, Le16s({1})),
         "a sample layout this game does not play"},
        {"no samples", noDataBytes, "no samples"},
        {"no format", std::string("RIFF\x04\0\0\0WAVE", 12), "no sample format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(engine::ReadWavInfo(Write(c.bytes), why));
        EXPECT_EQ(why, c.why);
    }
    std::string why;
    // Only some reason is required for a file that cannot be opened; its wording is left free.
    EXPECT_FALSE(engine::ReadWavInfo(dir.path() / "missing.wav", why));
    EXPECT_FALSE(why.empty());
}

TEST_F(WavTest, AStreamLoopsAcrossTheFileEndAndAPlainOneEnds) {
    std::vector<std::int16_t> ramp(3000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i + 1);
    const auto path = Write(WavBytes({}, Le16s(ramp)));
    std::string why;
    const WavInfo info = *engine::ReadWavInfo(path, why);

    auto looping = engine::WavStream::Open(path, info, 44100, why);
    ASSERT_TRUE(looping) << why;
    std::vector<std::int16_t> out(4000);
    // A looping read fills the whole request: 3000 samples to the file's end, then 1 to 1000 from
    // its start.
    ASSERT_EQ(looping->Read(out.data(), 4000, true), 4000);
    EXPECT_EQ(out[2999], 3000);
    EXPECT_EQ(out[3000], 1);
    EXPECT_EQ(out[3999], 1000);

    auto once = engine::WavStream::Open(path, info, 44100, why);
    EXPECT_EQ(once->Read(out.data(), 2000, false), 2000);
    // A plain stream reports its end by a short count, then 0. Each read starts at the front of
    // the buffer, so the last sample lies at 999 and older values remain behind it.
    EXPECT_EQ(once->Read(out.data(), 2000, false), 1000);
    EXPECT_EQ(out[999], 3000);
    EXPECT_EQ(once->Read(out.data(), 2000, false), 0);

    // In the mixer: the music is heard at its gain until a plain one ends.
    Mixer mixer;
    // The mixer takes over the stream. Frame 1999 holds 2000, heard at half gain as 1000 on both
    // sides; frame 3050 is past the 3000 in the file.
    mixer.SetMusic(engine::WavStream::Open(path, info, 44100, why), false, 0.5f);
    std::vector<std::int16_t> mixed = Mixed(mixer, 3100);
    EXPECT_EQ(mixed[2 * 1999], 1000);
    EXPECT_EQ(mixed[2 * 1999 + 1], 1000);
    EXPECT_EQ(mixed[2 * 3050], 0);
    EXPECT_FALSE(mixer.MusicPlaying());
}

}  // namespace
