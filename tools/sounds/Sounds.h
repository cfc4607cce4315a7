#pragma once

// One function per clip of the game. Each returns a finished mono buffer:
// faded at both ends and normalised to the loudness its moment deserves
// (the coins, heard every second, sit well below the fanfares).

#include "tools/sounds/Synth.h"

namespace sounds {

synth::Buffer Coin(int variant);  // variants 0..6
synth::Buffer PopupClose();
synth::Buffer PopupOpen();
synth::Buffer MatchStart();
synth::Buffer Lose();
synth::Buffer MuscleUp();
synth::Buffer DumbbellUnlock();
synth::Buffer RewardCollect();
synth::Buffer Win();

// A 32-second loop that repeats without a seam.
synth::Buffer MusicLoop();

}  // namespace sounds
