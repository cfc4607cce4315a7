#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where a WAV file keeps its samples and how they are laid out: read from the
// header alone, so a long clip is measured without being loaded. Plain PCM (8,
// 16 or 32-bit integers, 32-bit floats, 1 to 8 channels) is understood; a
// file that claims more samples than it holds is cut to what it holds.
struct WavInfo {
    SDL_AudioFormat format = 0;
    int channels = 0;
    int rate = 0;
    std::uint32_t dataOffset = 0;
    std::uint32_t dataBytes = 0;  // a whole number of frames

    int FrameBytes() const { return channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8; }
    float Seconds() const;
};

// Nothing, with the reason in `why`, when the file is missing, no WAV or
// holds a layout this reader does not know.
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& path, std::string& why);

// A sound decoded for the mixer: 16-bit samples at its rate, mono or stereo
// (a file with more channels is folded to stereo), interleaved.
struct Pcm {
    std::vector<std::int16_t> samples;
    int channels = 1;

    std::uint32_t Frames() const {
        return static_cast<std::uint32_t>(samples.size() / static_cast<std::size_t>(channels));
    }
};

// Reads and converts the whole sound; nothing, with the reason, when the
// file cannot be read or converted.
std::optional<Pcm> DecodeWav(const std::filesystem::path& path, const WavInfo& info, int rate,
                             std::string& why);

// A long sound read from its file a little at a time as it plays, converted
// on the way, so it never sits in memory whole. Made on the main thread; read
// by the mixer on the audio thread, one reader at a time.
class WavStream {
public:
    static std::unique_ptr<WavStream> Open(const std::filesystem::path& path, const WavInfo& info,
                                           int rate, std::string& why);
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    int channels() const { return channels_; }
    // Fills up to `frames` frames; fewer only once a sound that does not
    // loop has ended (or its file fails), 0 after that.
    int Read(std::int16_t* out, int frames, bool loop);

private:
    WavStream() = default;

    SDL_RWops* file_ = nullptr;
    SDL_AudioStream* convert_ = nullptr;
    WavInfo info_;
    int channels_ = 1;
    std::uint32_t left_ = 0;  // bytes of the data chunk not yet read
    bool flushed_ = false;
};

}  // namespace engine
