#pragma once

#include <string_view>

#include "engine/render/RenderQuality.h"
#include "game/core/PlayerPrefSave.h"

// The player's render quality, stored with the other settings. A device
// that never chose starts on the defaults for its GPU, found from the
// renderer's name at start.
class QualitySettings {
public:
    static constexpr std::string_view kMsaaKey = PlayerPrefSave::kQualityMsaa;
    static constexpr std::string_view kShadowsKey = PlayerPrefSave::kQualityShadows;
    static constexpr std::string_view kResolutionKey = PlayerPrefSave::kQualityResolution;
    static constexpr std::string_view kFrameCapKey = PlayerPrefSave::kQualityFrameCap;

    // The stored choice, each missing value from the GPU's defaults.
    static engine::RenderQuality Load();
    // Hands the stored choice to the renderer.
    static void Apply();
    // Stores every value at once and applies them.
    static void Save(const engine::RenderQuality& quality);

    // The next value of each setting, in the order a button cycles them.
    static engine::RenderQuality NextMsaa(engine::RenderQuality quality);
    static engine::RenderQuality NextShadows(engine::RenderQuality quality);
    static engine::RenderQuality NextResolution(engine::RenderQuality quality);
    static engine::RenderQuality NextFrameCap(engine::RenderQuality quality);
};
