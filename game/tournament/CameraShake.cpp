/*
 * Turns the match camera's noise up and, through a coroutine that waits out the shake, down to
 * zero again.
 */
#include "game/tournament/CameraShake.h"

#include "engine/core/GameObject.h"

void CameraShake::Awake() {
    mainCam = GetComponent<engine::VirtualCamera>();
}

void CameraShake::Shake(float timeShake) {
    StartCoroutine(ShakeFor(timeShake));
}

engine::Routine CameraShake::ShakeFor(float seconds) {
    if (mainCam) mainCam->amplitudeGain = 1.0f;
    co_await engine::Wait::Seconds(seconds);
    // Tested again, as the reference may have changed during the wait.
    if (mainCam) mainCam->amplitudeGain = 0.0f;
}
