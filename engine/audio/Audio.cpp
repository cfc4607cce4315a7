#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms of latency
constexpr int kInitialChannels = 32;
// Overlapping one-shots are never cut off: the channel table grows up to
// this, which no screen of the game comes near.
constexpr int kMaxChannels = 256;

struct AudioState {
    // Opening the device, while the main thread goes on loading; nothing
    // else touches this state until it is joined.
    std::optional<std::thread> opening;
    bool mixerOpen = false;
    std::string driver;
    // The serial of the play each channel carries, 0 when free.
    std::vector<std::uint64_t> channelOwner;
    std::uint64_t musicOwner = 0;
    std::uint64_t oneShots = 0;
    std::vector<std::weak_ptr<AudioClip>> clips;
};

AudioState& S() {
    static AudioState state;
    return state;
}

// Serials keep counting across re-initialisations, so a voice from an earlier
// mixer never matches a channel of the current one.
std::uint64_t NextSerial() {
    static std::uint64_t next = 1;
    return next++;
}

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool OpenMixer(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; without OGG only .ogg files fail
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return false;
    }
    AudioState& s = S();
    s.channelOwner.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    s.driver = SDL_GetCurrentAudioDriver();
    s.mixerOpen = true;
    return true;
}

// Whether a sound output is there to open. Without one ALSA prints a page of
// errors on the terminal before SDL gives up, so a machine without a card or
// a sound server goes straight to the dummy driver.
bool SoundOutputPresent() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().starts_with("pcm")) return true;
    return false;
#else
    return true;
#endif
}

void OpenAudio(bool silent) {
    if (!silent) {
        if (!SoundOutputPresent()) {
            Log::Debug("No sound device, audio runs on the dummy driver");
        } else if (OpenMixer(nullptr)) {
            return;
        } else {
            Log::Debug(std::string("No sound device, audio continues on the dummy driver: ") +
                       SDL_GetError());
        }
    }
    if (OpenMixer("dummy")) return;
    Log::Error(std::string("Audio could not be opened: ") + SDL_GetError());
}

// Waits for a device opening in the background to finish.
void Settle() {
    AudioState& s = S();
    if (!s.opening) return;
    s.opening->join();
    s.opening.reset();
}

// A free channel, growing the table when every channel is busy; -1 when the
// table is at its limit. Only this thread starts channels, so one found idle
// stays idle until we start it.
int FreeChannel() {
    AudioState& s = S();
    const int count = static_cast<int>(s.channelOwner.size());
    for (int i = 0; i < count; ++i)
        if (!Mix_Playing(i)) return i;
    if (count >= kMaxChannels) return -1;
    const int grown = Mix_AllocateChannels(std::min(count * 2, kMaxChannels));
    s.channelOwner.resize(static_cast<std::size_t>(grown), 0);
    return grown > count ? count : -1;
}

bool CarriesVoice(int channel, std::uint64_t serial) {
    const AudioState& s = S();
    return s.mixerOpen && channel >= 0 && channel < static_cast<int>(s.channelOwner.size()) &&
           s.channelOwner[static_cast<std::size_t>(channel)] == serial && Mix_Playing(channel);
}

float SecondsOfChunk(const Mix_Chunk& chunk) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return 0.0f;
    const double bytesPerSecond =
        static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return static_cast<float>(chunk.alen / bytesPerSecond);
}

// The length of a WAV file in seconds; nothing when it is no readable WAV.
std::optional<float> WavSeconds(const std::filesystem::path& path) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes)) return std::nullopt;
    SDL_FreeWAV(buffer);
    const double bytesPerSecond =
        static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    return static_cast<float>(bytes / bytesPerSecond);
}

// Without a mixer a WAV file still gives its length, so a silent run knows
// what it would have played and for how long.
std::shared_ptr<AudioClip> LoadWavMetadata(const std::filesystem::path& path, std::string name,
                                           AudioClip::Kind kind) {
    const std::optional<float> seconds = WavSeconds(path);
    if (!seconds) {
        Log::Error("Audio clip could not be read: " + path.string() + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), kind, *seconds);
}

Mix_Chunk* DecodeChunk(const std::filesystem::path& path) {
    // The stream is ours to close: SDL_mixer leaks it when a file fails to
    // decode.
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
    if (stream) SDL_RWclose(stream);
    return chunk;
}

}  // namespace

bool Audio::Init(bool silent) {
    Shutdown();
    S().oneShots = 0;
    OpenAudio(silent);
    return S().mixerOpen;
}

void Audio::InitInBackground(bool silent) {
    Shutdown();
    S().oneShots = 0;
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; opening the page's audio does not wait.
    OpenAudio(silent);
#else
    S().opening.emplace([silent] {
        OpenAudio(silent);
        // SDL keeps its error text per thread; a thread SDL did not start
        // must hand it back itself.
        SDL_TLSCleanup();
    });
#endif
}

void Audio::Shutdown() {
    Settle();
    AudioState& s = S();
    for (const std::weak_ptr<AudioClip>& weak : s.clips)
        if (std::shared_ptr<AudioClip> clip = weak.lock()) clip->Release();
    s.clips.clear();
    if (!s.mixerOpen) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    s.mixerOpen = false;
    s.driver.clear();
    s.channelOwner.clear();
    s.musicOwner = 0;
}

bool Audio::IsSilent() {
    Settle();
    const AudioState& s = S();
    return !s.mixerOpen || s.driver == "dummy" || s.driver == "disk";
}

std::string Audio::DriverName() {
    Settle();
    return S().driver;
}

std::shared_ptr<AudioClip> Audio::LoadClip(const std::filesystem::path& path,
                                           AudioClip::Kind kind) {
    Settle();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("Audio clip not found: " + path.string());
        return nullptr;
    }
    std::string name = path.stem().string();
    AudioState& s = S();
    if (!s.mixerOpen) return LoadWavMetadata(path, std::move(name), kind);

    std::shared_ptr<AudioClip> clip;
    if (kind == AudioClip::Kind::Sound) {
        // An effect is decoded when it first plays: most are heard only in
        // a match, if at all, and decoded for the mixer an effect takes
        // twice its file. A WAV is checked and measured here, so a broken
        // file is still reported at load.
        if (std::optional<float> seconds = WavSeconds(path)) {
            clip = std::make_shared<AudioClip>(std::move(name), kind, *seconds);
            clip->source_ = path;
        } else if (Mix_Chunk* chunk = DecodeChunk(path)) {
            clip = std::make_shared<AudioClip>(std::move(name), kind, SecondsOfChunk(*chunk));
            clip->chunk_ = chunk;
        }
    } else {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music) {
            const double seconds = Mix_MusicDuration(music);
            clip = std::make_shared<AudioClip>(std::move(name), kind,
                                               static_cast<float>(std::max(seconds, 0.0)));
            clip->music_ = music;
        }
    }
    if (!clip) {
        Log::Error("Audio clip could not be read: " + path.string() + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    std::erase_if(s.clips, [](const std::weak_ptr<AudioClip>& weak) { return weak.expired(); });
    s.clips.push_back(clip);
    return clip;
}

std::uint64_t Audio::OneShotCount() {
    Settle();
    return S().oneShots;
}

Audio::Voice Audio::PlayChunk(const AudioClip& clip, bool loop, float volume) {
    Settle();
    Voice voice{-1, NextSerial()};
    AudioState& s = S();
    if (!s.mixerOpen || !clip.Decoded()) return voice;
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Error("Audio: every channel is busy, dropped " + clip.name());
        return voice;
    }
    // The volume is set before the start so not one buffer plays too loud.
    Mix_Volume(channel, MixVolume(volume));
    if (Mix_PlayChannel(channel, clip.chunk_, loop ? -1 : 0) < 0) {
        Log::Error("Audio: could not play " + clip.name() + " (" + Mix_GetError() + ")");
        return voice;
    }
    s.channelOwner[static_cast<std::size_t>(channel)] = voice.serial;
    voice.channel = channel;
    return voice;
}

void Audio::SetVoiceVolume(const Voice& voice, float volume) {
    if (CarriesVoice(voice.channel, voice.serial)) Mix_Volume(voice.channel, MixVolume(volume));
}

void Audio::StopVoice(const Voice& voice) {
    if (!CarriesVoice(voice.channel, voice.serial)) return;
    Mix_HaltChannel(voice.channel);
    S().channelOwner[static_cast<std::size_t>(voice.channel)] = 0;
}

std::uint64_t Audio::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    Settle();
    AudioState& s = S();
    s.musicOwner = NextSerial();
    if (s.mixerOpen && clip.music_) {
        Mix_VolumeMusic(MixVolume(volume));
        if (Mix_PlayMusic(clip.music_, loop ? -1 : 0) != 0)
            Log::Error("Audio: could not play " + clip.name() + " (" + Mix_GetError() + ")");
    }
    return s.musicOwner;
}

bool Audio::OwnsMusic(std::uint64_t serial) {
    return serial != 0 && S().musicOwner == serial;
}

void Audio::SetMusicVolume(std::uint64_t serial, float volume) {
    if (OwnsMusic(serial) && S().mixerOpen) Mix_VolumeMusic(MixVolume(volume));
}

void Audio::StopMusic(std::uint64_t serial) {
    if (!OwnsMusic(serial)) return;
    if (S().mixerOpen) Mix_HaltMusic();
    S().musicOwner = 0;
}

void Audio::CountOneShot() {
    Settle();
    ++S().oneShots;
}

bool Audio::MixerOpen() {
    Settle();
    return S().mixerOpen;
}

// ---- AudioClip -------------------------------------------------------------

AudioClip::~AudioClip() {
    Release();
}

void AudioClip::Release() {
    if (Audio::MixerOpen()) {
        // Freeing halts any channel still playing the data.
        if (chunk_) Mix_FreeChunk(chunk_);
        if (music_) Mix_FreeMusic(music_);
    }
    chunk_ = nullptr;
    music_ = nullptr;
    source_.clear();
}

bool AudioClip::Decoded() const {
    if (chunk_ || source_.empty()) return chunk_ != nullptr;
    chunk_ = DecodeChunk(source_);
    if (!chunk_) {
        Log::Error("Audio clip could not be read: " + source_.string() + " (" + Mix_GetError() +
                   ")");
        source_.clear();  // said once
    }
    return chunk_ != nullptr;
}

}  // namespace engine
