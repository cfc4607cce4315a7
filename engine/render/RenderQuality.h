#pragma once

#include <string_view>

namespace engine {

enum class ShadowQuality {
    Off,
    Low,   // the shadow map is redrawn every few frames and reused between
    High,  // redrawn every frame
};

// What the player may trade for speed and battery.
struct RenderQuality {
    int msaaSamples = 4;  // 0 (off), 2 or 4, for the 3D pass
    ShadowQuality shadows = ShadowQuality::High;
    // The 3D pass is drawn at this share of the window's size and stretched
    // to fill it; the interface is always drawn at full size.
    float resolutionScale = 1.0f;
    int frameCap = 60;  // frames per second at most

    bool operator==(const RenderQuality&) const = default;
};

// Frames the low shadow quality reuses a shadow map for.
inline constexpr int kLowShadowFrames = 3;

// True for Mesa's software rasterisers, which draw every pixel on the CPU.
bool IsSoftwareRenderer(std::string_view glRenderer);

// The settings a device starts on: a software renderer gets the cheap ones
// (no multisampling, shadows reused between frames, 30 frames a second).
RenderQuality DefaultQualityFor(std::string_view glRenderer);

// Values from a settings file are brought into the ranges above.
RenderQuality Sanitized(RenderQuality quality);

}  // namespace engine
