#pragma once

#include <filesystem>
#include <string>
#include <utility>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// A loaded sound. Short effects are decoded into memory (a mixer chunk) when
// they first play and can overlap on free channels; a music clip is streamed and only one plays at
// a time. When no mixer is open (silent runs without even the dummy driver)
// a clip holds only its name and length, so the game and its tests still see
// what would play. Made by Audio::LoadClip.
class AudioClip {
public:
    enum class Kind { Sound, Music };

    AudioClip(std::string name, Kind kind, float length)
        : name_(std::move(name)), kind_(kind), length_(length) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The file name without its folder and extension.
    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    // Seconds.
    float length() const { return length_; }

private:
    friend class Audio;
    friend class AudioSource;

    // Frees the mixer data while the mixer is still open.
    void Release();
    // Decodes an effect at its first play; false when it has no data.
    bool Decoded() const;

    std::string name_;
    Kind kind_;
    float length_;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable std::filesystem::path source_;  // an effect not yet decoded
    _Mix_Music* music_ = nullptr;
};

}  // namespace engine
