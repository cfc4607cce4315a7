/*
 * Finds the samples in a WAV file and turns them into 16-bit mono or stereo at a requested rate.
 * ReadWavInfo checks the header and yields the WavInfo that both other routes rely on: DecodeWav
 * converts the whole sound in memory, while WavStream keeps the file open and feeds an SDL
 * converter as Read asks for frames. Both reopen the file by path and seek to the offset found
 * earlier, so the info must belong to that same file.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Built byte by byte, so neither the host's byte order nor alignment matters: 0x44 0xAC gives
// 0xAC44, which is 44100.
std::uint16_t Le16(const Uint8* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Le32(const Uint8* p) {
    // Each byte is widened before its shift, since a plain int shifted by 24 could run into the
    // sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::uint32_t kMaxRate = 384000;

// The SDL sample format of a WAV format tag and sample size; 0 when unknown.
SDL_AudioFormat FormatOf(unsigned tag, unsigned bits) {
    constexpr unsigned kPcm = 1, kFloat = 3;
    if (tag == kPcm && bits == 8) return AUDIO_U8;
    if (tag == kPcm && bits == 16) return AUDIO_S16LSB;
    if (tag == kPcm && bits == 32) return AUDIO_S32LSB;
    if (tag == kFloat && bits == 32) return AUDIO_F32LSB;
    return 0;
}

std::optional<WavInfo> Parse(SDL_RWops* file, std::string& why) {
    const Sint64 size = SDL_RWsize(file);
    Uint8 riff[12];
    if (SDL_RWread(file, riff, 1, sizeof riff) != sizeof riff || std::memcmp(riff, "RIFF", 4) ||
        std::memcmp(riff + 8, "WAVE", 4)) {
        why = "not a WAV file";
        return std::nullopt;
    }
    WavInfo info;
    bool haveFormat = false;
    Sint64 at = sizeof riff;
    // Each pass moves on by at least the 8 byte chunk header, so a chunk of size zero cannot hold
    // the walk up. A negative size, SDL's answer when it is unknown, skips the loop.
    while (at + 8 <= size) {
        Uint8 head[8];
        if (SDL_RWseek(file, at, RW_SEEK_SET) < 0 || SDL_RWread(file, head, 1, 8) != 8) break;
        const std::uint32_t bytes = Le32(head + 4);
        const Sint64 body = at + 8;
        if (!std::memcmp(head, "fmt ", 4)) {
            Uint8 fmt[26] = {};
            // Reads no more than the chunk declares. The basic fields need 16 bytes and the
            // sub-format ends at byte 26; an extensible chunk shorter than that keeps its own tag,
            // which FormatOf refuses.
            const std::size_t n = std::min<std::size_t>(bytes, sizeof fmt);
            if (n < 16 || SDL_RWread(file, fmt, 1, n) != n) break;
            unsigned tag = Le16(fmt);
            if (tag == 0xFFFE && n >= 26) tag = Le16(fmt + 24);  // the extensible form's sub-format
            info.channels = Le16(fmt + 2);
            const std::uint32_t rate = Le32(fmt + 4);
            info.format = FormatOf(tag, Le16(fmt + 14));
            // The stored frame size must agree with the one computed, such as 4 bytes for 16-bit
            // stereo. Passing these checks also means FrameBytes and rate are not zero when they
            // are divided by later.
            if (!info.format || info.channels < 1 || info.channels > 8 || rate < 1 ||
                rate > kMaxRate || Le16(fmt + 12) != info.FrameBytes()) {
                why = "a sample layout this game does not play";
                return std::nullopt;
            }
            info.rate = static_cast<int>(rate);
            // A data chunk met before this point is skipped like an unknown one, because its frame
            // size is not known yet.
            haveFormat = true;
        } else if (!std::memcmp(head, "data", 4) && haveFormat &&
                   body <= std::numeric_limits<std::uint32_t>::max()) {
            const std::uint32_t held = static_cast<std::uint32_t>(
                std::clamp<Sint64>(size - body, 0, std::numeric_limits<std::uint32_t>::max()));
            info.dataOffset = static_cast<std::uint32_t>(body);
            info.dataBytes = std::min(bytes, held);
            // With 4 byte frames, a chunk that claims 1000 bytes in a file holding 503 becomes 503
            // and then 500.
            info.dataBytes -= info.dataBytes % static_cast<std::uint32_t>(info.FrameBytes());
            return info;
        }
        at = body + bytes + (bytes & 1);  // chunks are padded to an even size
    }
    why = haveFormat ? "no samples" : "no sample format";
    return std::nullopt;
}

}  // namespace

float WavInfo::Seconds() const {
    // 176400 bytes of 16-bit stereo at 44100 are 44100 frames, or 1 second. The division runs in
    // double so that large byte counts stay exact.
    return static_cast<float>(static_cast<double>(dataBytes) / FrameBytes() / rate);
}

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& path, std::string& why) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        why = SDL_GetError();
        return std::nullopt;
    }
    std::optional<WavInfo> info = Parse(file, why);
    SDL_RWclose(file);
    return info;
}

std::optional<Pcm> DecodeWav(const std::filesystem::path& path, const WavInfo& info, int rate,
                             std::string& why) {
    Pcm pcm;
    pcm.channels = std::min(info.channels, 2);
    SDL_AudioCVT cvt;
    // SDL answers 1 when a conversion is needed, 0 when the file already has the wanted layout and
    // a negative number on failure.
    const int built =
        SDL_BuildAudioCVT(&cvt, info.format, static_cast<Uint8>(info.channels), info.rate,
                          AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), rate);
    if (built < 0) {
        why = SDL_GetError();
        return std::nullopt;
    }
    // Converted in place: room for the file's samples and the conversion's
    // widest step.
    const std::size_t room = static_cast<std::size_t>(info.dataBytes) * cvt.len_mult;
    // Sized in 16-bit samples, rounded up so that an odd byte count still fits: 7 bytes take 4
    // samples.
    pcm.samples.resize((room + 1) / 2);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    const bool read = file && SDL_RWseek(file, info.dataOffset, RW_SEEK_SET) >= 0 &&
                      SDL_RWread(file, pcm.samples.data(), 1, info.dataBytes) == info.dataBytes;
    if (file) SDL_RWclose(file);
    if (!read) {
        why = "the file could not be read";
        return std::nullopt;
    }
    cvt.buf = reinterpret_cast<Uint8*>(pcm.samples.data());
    cvt.len = static_cast<int>(info.dataBytes);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) {
        why = SDL_GetError();
        return std::nullopt;
    }
    // len_cvt is the result of a conversion; without one, the bytes read are already the output.
    const int produced = built == 1 ? cvt.len_cvt : cvt.len;
    pcm.samples.resize(static_cast<std::size_t>(produced) / 2);
    pcm.samples.shrink_to_fit();
    return pcm;
}

std::unique_ptr<WavStream> WavStream::Open(const std::filesystem::path& path, const WavInfo& info,
                                           int rate, std::string& why) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<WavStream> stream(new WavStream());
    stream->info_ = info;
    stream->channels_ = std::min(info.channels, 2);
    stream->left_ = info.dataBytes;
    stream->file_ = SDL_RWFromFile(path.c_str(), "rb");
    if (stream->file_ && SDL_RWseek(stream->file_, info.dataOffset, RW_SEEK_SET) >= 0) {
        stream->convert_ =
            SDL_NewAudioStream(info.format, static_cast<Uint8>(info.channels), info.rate,
                               AUDIO_S16SYS, static_cast<Uint8>(stream->channels_), rate);
    }
    // On a partial failure the destructor releases whichever handle was opened.
    if (!stream->file_ || !stream->convert_) {
        why = SDL_GetError();
        return nullptr;
    }
    return stream;
}

WavStream::~WavStream() {
    if (convert_) SDL_FreeAudioStream(convert_);
    if (file_) SDL_RWclose(file_);
}

int WavStream::Read(std::int16_t* out, int frames, bool loop) {
    const int wanted = frames * channels_ * 2;
    // Whole frames of the file at a time, as the converter takes them.
    Uint8 chunk[4096];
    // Rounds the buffer down to whole frames: at 12 bytes each, 341 frames fit and 4092 bytes are
    // used.
    const std::size_t chunkBytes =
        sizeof chunk / static_cast<std::size_t>(info_.FrameBytes()) * info_.FrameBytes();
    while (!flushed_ && SDL_AudioStreamAvailable(convert_) < wanted) {
        // A loop rewinds without flushing the converter, so the end and the new beginning are
        // resampled as one continuous sound. If the seek fails, left_ stays 0 and the stream ends.
        if (left_ == 0 && loop && info_.dataBytes > 0 &&
            SDL_RWseek(file_, info_.dataOffset, RW_SEEK_SET) >= 0)
            left_ = info_.dataBytes;
        const std::size_t read =
            left_ == 0 ? 0 : SDL_RWread(file_, chunk, 1, std::min<std::size_t>(chunkBytes, left_));
        // The end of a sound that does not loop, or a file that fails.
        if (read == 0 || SDL_AudioStreamPut(convert_, chunk, static_cast<int>(read)) != 0) {
            // The flush releases samples the converter was holding back for resampling. Later
            // calls skip this loop and drain what remains, then return 0.
            SDL_AudioStreamFlush(convert_);
            flushed_ = true;
            break;
        }
        left_ -= static_cast<std::uint32_t>(read);
    }
    // The result is in bytes and negative on an error, which counts as no frames.
    const int got = SDL_AudioStreamGet(convert_, out, wanted);
    return got > 0 ? got / (channels_ * 2) : 0;
}

}  // namespace engine
