#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/Wav.h"

namespace engine {

// A loaded sound, known from its file's header. A short effect is decoded
// into memory when it first plays and can overlap on free voices; a music
// clip is streamed from its file and only one plays at a time. A clip knows
// its length without any sound device, so a silent run and its tests see
// what would play. Made by Audio::LoadClip.
class AudioClip {
public:
    enum class Kind { Sound, Music };

    AudioClip(std::string name, Kind kind, std::filesystem::path source, const WavInfo& info)
        : name_(std::move(name)), kind_(kind), source_(std::move(source)), info_(info) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without its folder and extension.
    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    // Seconds.
    float length() const { return info_.Seconds(); }

private:
    friend class Audio;

    // The samples of an effect, decoded at its first play; null when they
    // cannot be (said once, in the log).
    const Pcm* Decoded() const;

    std::string name_;
    Kind kind_;
    std::filesystem::path source_;
    WavInfo info_;
    mutable std::optional<Pcm> pcm_;
    mutable bool failed_ = false;
};

}  // namespace engine
