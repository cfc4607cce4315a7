#pragma once

#include <chrono>
#include <filesystem>

#include "engine/render/Renderer.h"

namespace engine {

// Frame statistics a user can read: recorded only once started, written as
// JSON (first-frame time, frame busy median and p99, and the GPU's draw
// calls, triangles and texture memory per frame).
class FrameRecord {
public:
    using Clock = std::chrono::steady_clock;

    // Starts recording; the first frame's time counts from `launched`.
    static void Start(Clock::time_point launched);
    static bool recording();
    // Called by the render step once a frame is presented.
    static void Presented(const FrameStats& stats);
    // Called by the loop with the time a frame took less its sleep.
    static void FrameBusy(double milliseconds);
    // False with an error line when the file cannot be written.
    static bool Write(const std::filesystem::path& file);
    static void Stop();
};

}  // namespace engine
