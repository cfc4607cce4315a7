/*
 * Starts, scales and stops the sounds of one scene object through Audio, keeping for each a
 * Playback record with the handle needed to reach it later: a serial for music, a voice for
 * sounds. Whether a record still sounds is worked out from unscaled time and, for music, from who
 * owns the stream, so a record can outlast its sound until it is replaced, stopped or pruned.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolume();
}

void AudioSource::Play() {
    // Comes before the clip check, so Play without a clip still silences the previous one.
    StopMain();
    if (!clip) {
        Log::Error("AudioSource::Play without a clip on " + name());
        return;
    }
    // The loop flag and end time are fixed here: a 3 second clip begun at 10 ends at 13, and
    // changing loop later does not touch this playback.
    main_ = Playback{clip, 1.0f, loop, Time::unscaledTime + clip->length(), {}, 0};
    if (clip->kind() == AudioClip::Kind::Music)
        main_.musicSerial = Audio::PlayMusic(*clip, loop, Audible());
    else
        main_.voice = Audio::PlaySound(*clip, loop, Audible());
    hasMain_ = true;
}

void AudioSource::Stop() {
    StopMain();
    StopOneShots();
}

bool AudioSource::isPlaying() const {
    return hasMain_ && Sounding(main_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Error("AudioSource::PlayOneShot without a clip on " + name());
        return;
    }
    if (oneShot->kind() == AudioClip::Kind::Music) {
        Log::Error("AudioSource::PlayOneShot cannot play the music clip " + oneShot->name());
        return;
    }
    // Finished shots leave the list here and in ApplyVolume, which keeps it from growing with each
    // shot played.
    PruneOneShots();
    // The scale is stored apart from the volume so ApplyVolume can redo the product: scale 0.5 at
    // volume 0.8 gives 0.4, and again 0.4 after a mute and unmute.
    Playback shot{oneShot, std::clamp(volumeScale, 0.0f, 1.0f),
                  false,   Time::unscaledTime + oneShot->length(),
                  {},      0};
    shot.voice = Audio::PlaySound(*oneShot, false, Audible() * shot.volumeScale);
    oneShots_.push_back(std::move(shot));
    Audio::CountOneShot();
}

std::vector<AudioSource::OneShot> AudioSource::PlayingOneShots() const {
    std::vector<OneShot> out;
    for (const Playback& shot : oneShots_)
        if (Sounding(shot)) out.push_back({shot.clip, shot.volumeScale});
    return out;
}

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::Sounding(const Playback& playback) const {
    if (playback.clip->kind() == AudioClip::Kind::Music && !Audio::OwnsMusic(playback.musicSerial))
        return false;  // another source took the music stream over
    return playback.loop || Time::unscaledTime < playback.endTime;
}

void AudioSource::ApplyVolume() {
    if (hasMain_) {
        if (main_.clip->kind() == AudioClip::Kind::Music)
            Audio::SetMusicVolume(main_.musicSerial, Audible());
        else
            Audio::SetVoiceVolume(main_.voice, Audible());
    }
    PruneOneShots();
    for (const Playback& shot : oneShots_)
        Audio::SetVoiceVolume(shot.voice, Audible() * shot.volumeScale);
}

void AudioSource::StopMain() {
    if (!hasMain_) return;
    if (main_.clip->kind() == AudioClip::Kind::Music)
        Audio::StopMusic(main_.musicSerial);
    else
        Audio::StopVoice(main_.voice);
    hasMain_ = false;
    main_ = {};
}

void AudioSource::StopOneShots() {
    for (const Playback& shot : oneShots_) Audio::StopVoice(shot.voice);
    oneShots_.clear();
}

void AudioSource::PruneOneShots() {
    std::erase_if(oneShots_, [this](const Playback& shot) { return !Sounding(shot); });
}

}  // namespace engine
