#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/VirtualCamera.h"

// Eases the match camera's field of view towards a target: wide while kegs
// fly, narrow between throws. It closes a tenth of the gap every frame.
class ZoomCameraLens : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> mainCam;
    float defaultFov = 60.0f;
    float targetFov = 60.0f;

    void ZoomCamera(float target);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
