#pragma once

#include <array>
#include <string_view>

// The generated sound clips, by sound id, and the music loop. The generator
// in tools/sounds writes exactly these files; the audio manager loads them in
// this order, so a sound id is an index into this table.
inline constexpr std::array<std::string_view, 15> kSoundFiles = {
    "00_coin_1.wav",           // 0-6: income lands on the money counter (one at random)
    "01_coin_2.wav",           //
    "02_coin_3.wav",           //
    "03_coin_4.wav",           //
    "04_coin_5.wav",           //
    "05_coin_6.wav",           //
    "06_coin_7.wav",           //
    "07_popup_close.wav",      // a popup hides
    "08_popup_open.wav",       // a popup shows
    "09_match_start.wav",      // the keg tossing screen reveals its controls
    "10_lose.wav",             // the result popup after a loss
    "11_muscle_up.wav",        // the muscle-up popup
    "12_dumbbell_unlock.wav",  // the dumbbell unlock popup
    "13_reward_collect.wav",   // a milestone popup is closed and its reward taken
    "14_win.wav",              // the result popup after a win
};

inline constexpr std::string_view kMusicFile = "music_loop.wav";
