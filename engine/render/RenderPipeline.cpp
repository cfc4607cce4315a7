#include "engine/render/RenderPipeline.h"

#include <stb_image_write.h>

#include <algorithm>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/Scene3D.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Shot {
    std::filesystem::path file;
    double at;
};

struct PipelineState {
    std::optional<FrameSystem> step;
    RenderPipeline::UISource uiSource;
    std::vector<Shot> shots;
    Frame3D frame;
    std::vector<UIBatch> batches;
    bool onlyForShots = false;
    // The frames each camera has been drawn so far, up to kWarmFrames.
    std::vector<std::pair<Ref<const Camera>, int>> drawnFrames;
};

PipelineState& S() {
    static PipelineState state;
    return state;
}

bool WritePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
    if (file.has_parent_path()) {
        std::error_code ignored;  // a failure shows up as the write failing
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

void TakeDueShots(Renderer& renderer) {
    std::vector<Shot>& shots = S().shots;
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    bool read = false;
    bool readable = false;
    for (auto it = shots.begin(); it != shots.end();) {
        // The margin absorbs the drift of summed frame times, as for scripts.
        if (Time::unscaledTime + 1e-6 < it->at) {
            ++it;
            continue;
        }
        if (!read) {
            readable = renderer.ReadPixels(pixels, width, height);
            read = true;
        }
        const std::string name = it->file.string();
        if (!readable) {
            Log::Error("screenshot " + name + " not written: this run draws no pixels");
        } else if (!WritePng(it->file, pixels, width, height)) {
            Log::Error("screenshot " + name + " not written: cannot write the file");
        } else {
            Log::Debug("screenshot written: " + name);
        }
        it = shots.erase(it);
    }
}

bool ShotDue() {
    for (const Shot& shot : S().shots)
        if (Time::unscaledTime + 1e-6 >= shot.at) return true;
    return false;
}

void RenderFrame() {
    PipelineState& s = S();
    if (s.onlyForShots && !ShotDue()) return;
    Renderer& renderer = Renderer::Current();
    const glm::ivec2 size = renderer.DrawableSize();

    UIBatch::Recycle(s.batches);
    if (s.uiSource) s.uiSource(s.batches);
    // Under an interface that hides the whole screen (a full-screen ad, the
    // loading picture) the scene would not be seen: its cameras draw nothing,
    // but for those whose picture that interface shows and those still in
    // their first frames.
    const bool covered = !s.batches.empty() && s.batches.front().coversScreen;
    std::erase_if(s.drawnFrames, [](const auto& entry) { return !entry.first; });
    s.frame.Collect(size, [&s, covered](const Camera& camera) {
        auto it = std::find_if(s.drawnFrames.begin(), s.drawnFrames.end(),
                               [&](const auto& entry) { return entry.first == &camera; });
        if (it == s.drawnFrames.end())
            it = s.drawnFrames.insert(it, {Ref<const Camera>(&camera), 0});
        const bool warming = it->second < RenderPipeline::kWarmFrames;
        bool drawn = !covered || warming;
        if (!drawn && camera.targetTexture) {
            const TextureRef& picture = camera.targetTexture->texture();
            drawn = picture && std::any_of(s.batches.begin(), s.batches.end(),
                                           [&](const UIBatch& b) { return b.texture == picture; });
        }
        if (drawn && warming) ++it->second;
        return drawn;
    });
    s.frame.screenHidden = covered;
    s.frame.hiddenBelow = s.batches.empty() ? 0.0f : s.batches.front().hiddenBelow;
    // The screen starts in the colour of its first camera; cameras drawing
    // into textures come before it and clear their own.
    glm::vec4 clear(0.0f, 0.0f, 0.0f, 1.0f);
    for (const CameraView& view : s.frame.views) {
        if (view.target) continue;
        if (view.clear == CameraClear::SolidColor) clear = view.clearColor;
        break;
    }

    renderer.BeginFrame(clear);
    renderer.Draw3D(s.frame);
    renderer.DrawUI(s.batches);
    if (!s.shots.empty()) TakeDueShots(renderer);
    renderer.EndFrame();
    FrameRecord::Presented(renderer.lastFrameStats());
}

}  // namespace

void RenderPipeline::Install() {
    PipelineState& s = S();
    s.step.reset();
    s.step.emplace(FramePhase::Render, RenderFrame);
}

void RenderPipeline::Uninstall() {
    PipelineState& s = S();
    s.step.reset();
    s.uiSource = nullptr;
    s.shots.clear();
    s.onlyForShots = false;
}

void RenderPipeline::SetDrawOnlyForScreenshots(bool only) {
    S().onlyForShots = only;
}

void RenderPipeline::SetUISource(UISource source) {
    S().uiSource = std::move(source);
}

void RenderPipeline::RequestScreenshot(std::filesystem::path file, double atGameSeconds) {
    S().shots.push_back({std::move(file), atGameSeconds});
}

bool RenderPipeline::ScreenshotPending() {
    return !S().shots.empty();
}

}  // namespace engine
