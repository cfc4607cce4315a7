#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// A sound emitter on a scene object: one main clip (Play/Stop, optionally
// looping) plus any number of overlapping one-shots. Volume and mute are
// separate: muting silences everything the source plays, at once and without
// stopping it, and unmuting brings back the volume it has. They are setters
// rather than fields so a change reaches sounds already playing in the same
// call. Playback time is unscaled game time: a frozen game keeps its music.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // what Play plays
    bool loop = false;
    bool playOnAwake = false;  // play the clip whenever the source is enabled

    float volume() const { return volume_; }
    void SetVolume(float volume);  // kept within 0..1
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts the clip from its beginning, replacing what Play started before;
    // one-shots go on.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // The clip started by Play is sounding (muted or not): a looping clip
    // until Stop, otherwise for its length.
    bool isPlaying() const;

    // Plays a sound clip once at volume × volumeScale, mixed with whatever
    // else plays. Nothing is cut off unless more sounds play at once than
    // the mixer has voices; then the one nearest its end gives way.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
    };
    // The one-shots still sounding, oldest first.
    std::vector<OneShot> PlayingOneShots() const;

    ~AudioSource() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playback {
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        bool loop = false;
        double endTime = 0.0;
        Audio::Voice voice;             // sound clips
        std::uint64_t musicSerial = 0;  // music clips
    };

    float Audible() const { return mute_ ? 0.0f : volume_; }
    bool Sounding(const Playback& playback) const;
    void ApplyVolume();
    void StopMain();
    void StopOneShots();
    void PruneOneShots();

    float volume_ = 1.0f;
    bool mute_ = false;
    bool hasMain_ = false;
    Playback main_;
    std::vector<Playback> oneShots_;
};

}  // namespace engine
