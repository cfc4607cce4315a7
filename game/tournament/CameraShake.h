#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/VirtualCamera.h"

// Jolts the match camera: its noise runs at full gain for a moment.
class CameraShake : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> mainCam;

    // Full noise for `timeShake` seconds of game time, then still. Shakes
    // overlap: whichever ends first stills the camera.
    void Shake(float timeShake);

protected:
    void Awake() override;

private:
    engine::Routine ShakeFor(float seconds);
};
