#pragma once

#include <cstdint>

namespace engine {

// The game's one source of randomness. The sequence for a seed is the same on
// every platform and standard library (Mersenne Twister raw output with our
// own range mapping), so a headless run with a given --seed and script
// replays exactly. Main thread only: one shared sequence, like the game loop.
class Random {
public:
    // Used until InitState is called, so unseeded headless runs repeat too.
    static constexpr std::uint32_t kDefaultSeed = 5489;

    static void InitState(std::uint32_t seed);

    // [0, 1], both ends included.
    static float value();

    // [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);

    // [minInclusive, maxInclusive]; the bounds may come in either order.
    static float Range(float minInclusive, float maxInclusive);
};

}  // namespace engine
