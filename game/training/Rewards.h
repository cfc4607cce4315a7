#pragma once

#include "game/core/Types.h"

// The money rewards of the two training milestones and of a match. The
// popups pay them and the content checker holds them finite for every row
// the game can reach, so both read them from here. Each is computed in
// single precision, as the game has always paid them, and then widened.

// The muscle-up reward: basePrice x (4 arm, 5 leg, 6 body) x 1.2^partLevel.
double MuscleUpReward(float basePrice, TypePart part, int partLevel);

// The dumbbell unlock reward: basePrice x 10 x 1.2^(weight x 10 - 9).
double DumbbellReward(float basePrice, int weight);

// The match reward: 800 x 2^(enemyId - 1) for a win, a tenth of that for a
// loss.
double MatchReward(int enemyId, bool isWin);
