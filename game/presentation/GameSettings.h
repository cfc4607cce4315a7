#pragma once

// The three on/off settings of the settings popup (music, sound, vibration),
// stored as floats. A setting is on only when its stored value is exactly its
// on value; anything else, a stray 0.5 included, shows as off and the next
// toggle turns it on. The music and sound values are also the volumes of the
// audio manager's sources. Vibration is only stored: nothing vibrates.
class GameSettings {
public:
    static constexpr float kMusicOn = 0.3f;
    static constexpr float kMusicOff = 0.0f;
    static constexpr float kSoundOn = 1.0f;
    static constexpr float kSoundOff = 0.0f;
    static constexpr float kVibrationOn = 1.0f;
    static constexpr float kVibrationOff = 0.0f;

    static bool IsMusicOn();
    static bool IsSoundOn();
    static bool IsVibrationOn();

    // Each stores the other value and returns whether the setting is now on.
    // Music and sound then apply the new volume when an audio manager exists.
    static bool ToggleMusic();
    static bool ToggleSound();
    static bool ToggleVibration();
};
