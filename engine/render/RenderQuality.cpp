/*
 * Picks starting settings from the driver's renderer name and forces settings into a small fixed
 * set of values.
 */
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool IsSoftwareRenderer(std::string_view glRenderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (glRenderer.find(name) != std::string_view::npos) return true;
    return false;
}

RenderQuality DefaultQualityFor(std::string_view glRenderer) {
    RenderQuality quality;
    if (IsSoftwareRenderer(glRenderer)) {
        quality.msaaSamples = 0;
        quality.shadows = ShadowQuality::Low;
        quality.frameCap = 30;
    }
    return quality;
}

RenderQuality Sanitized(RenderQuality quality) {
    // Rounds down to a listed count: 3 becomes 2, 8 becomes 4, and 1 or a negative number becomes
    // 0.
    quality.msaaSamples = quality.msaaSamples >= 4 ? 4 : quality.msaaSamples >= 2 ? 2 : 0;
    if (quality.shadows != ShadowQuality::Off && quality.shadows != ShadowQuality::Low)
        quality.shadows = ShadowQuality::High;
    // Must come before the clamp: NaN compares false with both bounds, so std::clamp would pass it
    // through.
    if (!std::isfinite(quality.resolutionScale)) quality.resolutionScale = 1.0f;
    quality.resolutionScale = std::clamp(quality.resolutionScale, 0.5f, 1.0f);
    quality.frameCap = quality.frameCap <= 30 ? 30 : 60;
    return quality;
}

}  // namespace engine
