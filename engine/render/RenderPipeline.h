#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/StaticLayer.h"

namespace engine {

// The render step of each frame: the 3D pass (every camera, by depth), then
// the interface on top, then any screenshot that is due, then present.
class RenderPipeline {
public:
    using UISource = std::function<void(std::vector<UIBatch>&)>;

    // Under an interface that hides the whole screen, the scene is not drawn;
    // but a camera's first frames are: they build the shaders (a software
    // renderer builds its code at the first draws), uploads and kept picture
    // of its scene. That is loading, which the cover (the loading picture)
    // is there to hide.
    static constexpr int kWarmFrames = StaticLayer::kSettleFrames + 2;

    // Joins the Render phase. Calling it twice keeps one step.
    static void Install();
    // Removes the step and forgets the interface source and pending shots.
    static void Uninstall();

    // A headless run draws only the frames a screenshot needs: nobody sees
    // the others, and software GL would spend most of the run on them.
    static void SetDrawOnlyForScreenshots(bool only);

    // Fills the frame's interface batches; set by the UI module.
    static void SetUISource(UISource source);

    // Writes a PNG of the first frame whose unscaled game time has reached
    // `atGameSeconds`. Several may be pending. Logs "screenshot written:
    // <file>" or an error line (no pixels in a run without a window, or the
    // file cannot be written); either way the request is done.
    static void RequestScreenshot(std::filesystem::path file, double atGameSeconds);
    // The application loop keeps running while this is true, so a shot
    // asked for after the run's end is still taken.
    static bool ScreenshotPending();
};

}  // namespace engine
