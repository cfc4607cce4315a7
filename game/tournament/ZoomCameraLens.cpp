/*
 * Brings the camera to the last requested field of view, starting from the default.
 */
#include "game/tournament/ZoomCameraLens.h"

#include "engine/core/GameObject.h"

void ZoomCameraLens::Awake() {
    mainCam = GetComponent<engine::VirtualCamera>();
}

void ZoomCameraLens::Start() {
    targetFov = defaultFov;
}

void ZoomCameraLens::ZoomCamera(float target) {
    targetFov = target;
}

void ZoomCameraLens::Update() {
    engine::VirtualCamera* cam = mainCam.get();
    if (!cam || cam->fieldOfView == targetFov) return;
    // From 60 towards 40, the steps give 58, then 56.2.
    cam->fieldOfView += (targetFov - cam->fieldOfView) * 0.1f;
}
