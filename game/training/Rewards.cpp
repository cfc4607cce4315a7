/*
 * Computes each reward as a base times a power, in float up to the final widening so that the
 * rounding stays the same.
 */
#include "game/training/Rewards.h"

#include <cmath>
#include <cstdint>

double MuscleUpReward(float basePrice, TypePart part, int partLevel) {
    const float factor = part == TypePart::Arm ? 4.0f : part == TypePart::Leg ? 5.0f : 6.0f;
    // A basePrice of 10 for the leg at level 2 gives about 10 x 5 x 1.44 = 72.
    return static_cast<double>(basePrice * factor * std::pow(1.2f, static_cast<float>(partLevel)));
}

double DumbbellReward(float basePrice, int weight) {
    // A whole-number exponent, in a width that no Weight can overflow.
    const std::int64_t exponent = static_cast<std::int64_t>(weight) * 10 - 9;
    return static_cast<double>(basePrice * 10.0f * std::pow(1.2f, static_cast<float>(exponent)));
}

double MatchReward(int enemyId, bool isWin) {
    constexpr float kWin = 800.0f;
    const float base = isWin ? kWin : kWin / 10.0f;
    // Widened before subtracting so the lowest int cannot overflow; enemyId 3 gives 2, so a win
    // pays 800 x 4 = 3200.
    const std::int64_t exponent = static_cast<std::int64_t>(enemyId) - 1;
    return static_cast<double>(base * std::pow(2.0f, static_cast<float>(exponent)));
}
