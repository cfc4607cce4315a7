#pragma once

// Per-game constants held by the training manager.
struct BaseStat {
    float basePrice = 0;  // base of the muscle-up and dumbbell rewards
    float baseEarning = 0;
    float baseSpeed = 0;
    float baseStamina = 0;
    float staminaRegen = 0;
    int idHair = 0;  // the player's costume: indices into DataCostume's lists
    int idTrouser = 0;
};
