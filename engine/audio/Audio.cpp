#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms of latency

struct AudioState {
    // Opening the device, while the main thread goes on loading; nothing
    // else touches this state until it is joined.
    std::optional<std::thread> opening;
    SDL_AudioDeviceID device = 0;
    std::string driver;
    // From Init to Shutdown plays go to the mixer, also while the device
    // still opens: it mixes them from its first buffer on. Main thread only.
    bool playing = false;
    // The device's thread mixes under this lock; every other use takes it.
    std::mutex mixing;
    Mixer mixer;
    std::uint64_t musicOwner = 0;
    std::uint64_t oneShots = 0;
};

AudioState& S() {
    static AudioState state;
    return state;
}

// Holds the device's thread off the mixer for the scope.
class MixLock : public std::lock_guard<std::mutex> {
public:
    MixLock() : std::lock_guard<std::mutex>(S().mixing) {}
};

// Serials keep counting across re-initialisations, so a voice from an earlier
// device never matches a voice of the current one.
std::uint64_t NextSerial() {
    static std::uint64_t next = 1;
    return next++;
}

float Gain(float volume) {
    return std::clamp(volume, 0.0f, 1.0f);
}

// The device's thread asks for the next buffer here.
void Fill(void* state, Uint8* stream, int bytes) {
    AudioState& s = *static_cast<AudioState*>(state);
    const std::lock_guard<std::mutex> lock(s.mixing);
    s.mixer.Mix(reinterpret_cast<std::int16_t*>(stream),
                bytes / static_cast<int>(2 * sizeof(std::int16_t)));
}

bool OpenDevice(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return false;
    }
    AudioState& s = S();
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = Fill;
    want.userdata = &s;
    // No changes allowed: SDL converts to whatever the hardware takes.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (s.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        return false;
    }
    s.driver = SDL_GetCurrentAudioDriver();
    SDL_PauseAudioDevice(s.device, 0);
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
        } else if (OpenDevice(nullptr)) {
            return;
        } else {
            Log::Debug(std::string("No sound device, audio continues on the dummy driver: ") +
                       SDL_GetError());
        }
    }
    if (OpenDevice("dummy")) return;
    Log::Error(std::string("Audio could not be opened: ") + SDL_GetError());
}

void ClearMixer() {
    const MixLock lock;
    S().mixer.StopAll();
    S().mixer.SetMusic(nullptr, false, 0.0f);
}

// Waits for a device opening in the background to finish. Without any
// device what was played meanwhile is dropped.
void Settle() {
    AudioState& s = S();
    if (!s.opening) return;
    s.opening->join();
    s.opening.reset();
    if (s.device == 0) {
        ClearMixer();
        s.playing = false;
    }
}

}  // namespace

bool Audio::Init(bool silent) {
    Shutdown();
    S().oneShots = 0;
    OpenAudio(silent);
    S().playing = S().device != 0;
    return S().playing;
}

void Audio::InitInBackground(bool silent) {
    Shutdown();
    S().oneShots = 0;
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; opening the page's audio does not wait.
    OpenAudio(silent);
    S().playing = S().device != 0;
#else
    S().playing = true;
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
    s.playing = false;
    ClearMixer();
    if (s.device == 0) return;
    SDL_CloseAudioDevice(s.device);
    s.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    s.driver.clear();
    s.musicOwner = 0;
}

bool Audio::IsSilent() {
    Settle();
    return S().device == 0 || S().driver == "dummy" || S().driver == "disk";
}

std::string Audio::DriverName() {
    Settle();
    return S().driver;
}

std::shared_ptr<AudioClip> Audio::LoadClip(const std::filesystem::path& path,
                                           AudioClip::Kind kind) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("Audio clip not found: " + path.string());
        return nullptr;
    }
    // Only the header is read here: an effect is decoded when it first
    // plays (most are heard only in a match, if at all), and music is read
    // as it plays. A broken file is still reported at load.
    std::string why;
    const std::optional<WavInfo> info = ReadWavInfo(path, why);
    if (!info) {
        Log::Error("Audio clip could not be read: " + path.string() + " (" + why + ")");
        return nullptr;
    }
    return std::make_shared<AudioClip>(path.stem().string(), kind, path, *info);
}

std::uint64_t Audio::OneShotCount() {
    return S().oneShots;
}

std::vector<float> Audio::VoiceGains() {
    std::vector<float> gains(Mixer::kVoices);
    int n = 0;
    if (S().playing) {
        const MixLock lock;
        n = S().mixer.Gains(gains.data());
    }
    gains.resize(static_cast<std::size_t>(n));
    return gains;
}

std::optional<float> Audio::MusicGain() {
    if (!S().playing) return std::nullopt;
    const MixLock lock;
    const Mixer& mixer = S().mixer;
    return mixer.MusicPlaying() ? std::optional<float>(mixer.musicGain()) : std::nullopt;
}

Audio::Voice Audio::PlaySound(const AudioClip& clip, bool loop, float volume) {
    Voice voice{-1, NextSerial()};
    if (!S().playing) return voice;
    const Pcm* pcm = clip.Decoded();
    if (!pcm) return voice;
    {
        const MixLock lock;
        voice.voice = S().mixer.Play({pcm->samples.data(), pcm->Frames(), pcm->channels}, loop,
                                     Gain(volume), voice.serial);
    }
    if (voice.voice < 0) Log::Error("Audio: every voice loops, dropped " + clip.name());
    return voice;
}

void Audio::SetVoiceVolume(const Voice& voice, float volume) {
    if (!S().playing) return;
    const MixLock lock;
    Mixer& mixer = S().mixer;
    if (mixer.Carries(voice.voice, voice.serial)) mixer.SetGain(voice.voice, Gain(volume));
}

void Audio::StopVoice(const Voice& voice) {
    if (!S().playing) return;
    const MixLock lock;
    Mixer& mixer = S().mixer;
    if (mixer.Carries(voice.voice, voice.serial)) mixer.Stop(voice.voice);
}

std::uint64_t Audio::PlayMusic(const AudioClip& clip, bool loop, float volume) {
    AudioState& s = S();
    s.musicOwner = NextSerial();
    if (!S().playing) return s.musicOwner;
    std::string why;
    std::unique_ptr<WavStream> stream = WavStream::Open(clip.source_, clip.info_, kSampleRate, why);
    if (!stream) Log::Error("Audio: could not play " + clip.name() + " (" + why + ")");
    std::unique_ptr<WavStream> replaced;
    {
        const MixLock lock;
        replaced = s.mixer.SetMusic(std::move(stream), loop, Gain(volume));
    }
    return s.musicOwner;
}

bool Audio::OwnsMusic(std::uint64_t serial) {
    return serial != 0 && S().musicOwner == serial;
}

void Audio::SetMusicVolume(std::uint64_t serial, float volume) {
    if (!OwnsMusic(serial) || !S().playing) return;
    const MixLock lock;
    S().mixer.SetMusicGain(Gain(volume));
}

void Audio::StopMusic(std::uint64_t serial) {
    if (!OwnsMusic(serial)) return;
    S().musicOwner = 0;
    if (!S().playing) return;
    std::unique_ptr<WavStream> replaced;
    const MixLock lock;
    replaced = S().mixer.SetMusic(nullptr, false, 0.0f);
}

void Audio::CountOneShot() {
    ++S().oneShots;
}

void Audio::Forget(const Pcm& pcm) {
    if (!S().playing) return;
    const MixLock lock;
    S().mixer.StopSamples(pcm.samples.data());
}

// ---- AudioClip -------------------------------------------------------------

AudioClip::~AudioClip() {
    if (pcm_) Audio::Forget(*pcm_);
}

const Pcm* AudioClip::Decoded() const {
    if (pcm_ || failed_) return pcm_ ? &*pcm_ : nullptr;
    std::string why;
    pcm_ = DecodeWav(source_, info_, kSampleRate, why);
    if (!pcm_) {
        Log::Error("Audio clip could not be read: " + source_.string() + " (" + why + ")");
        failed_ = true;  // said once
    }
    return pcm_ ? &*pcm_ : nullptr;
}

}  // namespace engine
