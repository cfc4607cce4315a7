#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

// A frames-per-second readout for debugging: the frame rate averaged over
// each `updateInterval`, shown as "59.94FPS" in the top left corner. Hidden
// until F3 is pressed (desktop builds); F3 again hides it.
class SC_FPSCounter : public engine::Component {
public:
    float updateInterval = 0.5f;
    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;
    float fps = 0.0f;
    // The readout; its object is shown while the counter is.
    engine::Text* textStyle = nullptr;

    // "59.94FPS": two decimals, then the unit without a space.
    static std::string Format(float fps);

protected:
    void Start() override;
    void Update() override;
};
