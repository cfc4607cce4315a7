/*
 * Reads, steps and stores the render quality and hands it to the renderer. Load fills in the
 * defaults for the current GPU and sanitizes the result; Save stores and applies one sanitized
 * copy. The Next functions change only their own copy, so nothing takes effect until the caller
 * passes the result to Save.
 */
#include "game/presentation/QualitySettings.h"

#include "engine/render/Renderer.h"

using engine::RenderQuality;
using engine::ShadowQuality;

RenderQuality QualitySettings::Load() {
    return engine::Sanitized(PlayerPrefSave::GetQuality(
        engine::DefaultQualityFor(engine::Renderer::Current().DeviceName())));
}

void QualitySettings::Apply() {
    engine::Renderer::Current().SetQuality(Load());
}

void QualitySettings::Save(const RenderQuality& quality) {
    const RenderQuality q = engine::Sanitized(quality);
    PlayerPrefSave::SetQuality(q);
    engine::Renderer::Current().SetQuality(q);
}

RenderQuality QualitySettings::NextMsaa(RenderQuality q) {
    q.msaaSamples = q.msaaSamples == 0 ? 2 : q.msaaSamples == 2 ? 4 : 0;
    return q;
}

RenderQuality QualitySettings::NextShadows(RenderQuality q) {
    q.shadows = q.shadows == ShadowQuality::Off   ? ShadowQuality::Low
                : q.shadows == ShadowQuality::Low ? ShadowQuality::High
                                                  : ShadowQuality::Off;
    return q;
}

RenderQuality QualitySettings::NextResolution(RenderQuality q) {
    // Compared by range, so a scale between the steps still lands on one: 0.8 goes to 1.0, 0.6 to
    // 0.75, and 1.0 wraps to 0.5.
    q.resolutionScale = q.resolutionScale >= 1.0f    ? 0.5f
                        : q.resolutionScale >= 0.75f ? 1.0f
                                                     : 0.75f;
    return q;
}

RenderQuality QualitySettings::NextFrameCap(RenderQuality q) {
    q.frameCap = q.frameCap >= 60 ? 30 : 60;
    return q;
}
