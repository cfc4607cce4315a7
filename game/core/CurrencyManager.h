#pragma once

#include <string>

#include "game/core/NumberFormat.h"

// The one text form of every amount the player sees (money, gems, income,
// prices, rewards): at most three integer digits and a magnitude suffix.
class CurrencyManager {
public:
    // Below 1000: the amount rounded half to even, no suffix ("999", "-6").
    // From 1000 on: the amount in the largest magnitude that keeps it below
    // 1000, one decimal under 100 and none from 100 on, a comma as decimal
    // separator and the magnitude's suffix ("1,5K", "123K", "2,5M", "1aa").
    // Amounts beyond the last suffix are written unrounded in units of the
    // last magnitude, without suffix, and logged.
    static std::string Convert(double input);
    // The same text, held in place: for labels relabelled while the game runs.
    static NumberText ConvertText(double input);
};
