#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;

// How a virtual camera shakes at an amplitude gain of 1: each axis wanders
// along a sum of three sines of unrelated frequencies, so the motion is
// smooth and never repeats visibly (no frame-to-frame jitter).
struct NoiseProfile {
    glm::vec3 positionAmplitude{0.04f, 0.04f, 0.02f};  // metres, in the camera's own axes
    glm::vec3 rotationAmplitude{1.2f, 1.2f, 0.6f};     // degrees: pitch, yaw, roll
    float frequency = 3.5f;                            // of the main wave, per second

    // The offsets at `time` seconds of noise (scaled by the gains).
    glm::vec3 Position(double time) const;
    glm::vec3 Rotation(double time) const;
};

// A camera placement with a lens that drives a real Camera: after every
// frame's updates the real camera takes this object's world pose, shaken by
// the noise times `amplitudeGain`, and this field of view.
class VirtualCamera : public Component {
public:
    Ref<Camera> output;
    float fieldOfView = 60.0f;  // vertical, degrees
    NoiseProfile noise;
    float amplitudeGain = 0.0f;  // 0: still
    float frequencyGain = 1.0f;

protected:
    void LateUpdate() override;

private:
    double noiseTime_ = 0.0;
};

}  // namespace engine
