// A WAV sound file: any file is read from its header or refused with a
// reason; a readable one decodes to whole frames of its length, and streams
// to an end no later than the decoded sound.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/Wav.h"
#include "fuzz/Fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::filesystem::path file = scratch.Fresh() / "sound.wav";
    ScratchDir::Write(file, AsText(data, size));
    constexpr int kRate = 44100;
    std::string why;
    const std::optional<engine::WavInfo> info = engine::ReadWavInfo(file, why);
    if (!info) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK(info->dataBytes <= size && info->dataBytes % info->FrameBytes() == 0);
    FUZZ_CHECK(std::isfinite(info->Seconds()) && info->Seconds() >= 0.0f);
    const std::optional<engine::Pcm> pcm = engine::DecodeWav(file, *info, kRate, why);
    if (!pcm) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK(pcm->channels == 1 || pcm->channels == 2);
    FUZZ_CHECK(pcm->samples.size() % static_cast<std::size_t>(pcm->channels) == 0);
    const double expected = static_cast<double>(info->Seconds()) * kRate;
    FUZZ_CHECK(std::abs(pcm->Frames() - expected) <= 4 + 0.01 * expected);

    if (auto stream = engine::WavStream::Open(file, *info, kRate, why)) {
        std::vector<std::int16_t> out(2 * 256);
        std::size_t streamed = 0;
        for (int got = 1; got > 0;) {
            got = stream->Read(out.data(), 256, false);
            FUZZ_CHECK(got >= 0 && got <= 256);
            streamed += static_cast<std::size_t>(got);
            FUZZ_CHECK(streamed <= pcm->Frames() + 64);
        }
    }
    return 0;
}
