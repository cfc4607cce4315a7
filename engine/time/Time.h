#pragma once

#include <cstdint>

namespace engine {

// Frame time. deltaTime follows timeScale; the unscaled values and realtime
// do not, so real-time timers keep running while the game is frozen.
struct Time {
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float timeScale = 1.0f;
    static inline double time = 0.0;          // scaled seconds since start
    static inline double unscaledTime = 0.0;  // unscaled seconds since start
    static inline double realtimeSinceStartup = 0.0;
    static inline std::int64_t frameCount = 0;
};

}  // namespace engine
