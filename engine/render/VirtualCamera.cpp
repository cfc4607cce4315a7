/*
 * Copies this object's world pose and field of view onto the output camera in LateUpdate, adding a
 * smooth shake. The shake depends on time only through the accumulated noiseTime_: each axis sums
 * three weighted sines, scaled by the profile's amplitudes and then by amplitudeGain.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Scene3D.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Frequencies with no simple ratio between them, and a phase per axis, so
// the three axes and the two kinds of offset never move in step.
constexpr double kRatios[3] = {1.0, 2.31, 4.17};
// They sum to 1, so Wander stays within -1 to 1 and an amplitude is the most its axis can move at
// a gain of 1.
constexpr double kWeights[3] = {0.6, 0.28, 0.12};

double Wander(double time, double frequency, double phase) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        sum += kWeights[i] *
               std::sin(glm::two_pi<double>() * frequency * kRatios[i] * time + phase * (i + 1.7));
    return sum;
}

glm::vec3 Wander3(double time, double frequency, const glm::vec3& amplitude, double phase) {
    return {amplitude.x * static_cast<float>(Wander(time, frequency, phase + 0.0)),
            amplitude.y * static_cast<float>(Wander(time, frequency, phase + 2.1)),
            amplitude.z * static_cast<float>(Wander(time, frequency, phase + 4.3))};
}

}  // namespace

glm::vec3 NoiseProfile::Position(double time) const {
    return Wander3(time, frequency, positionAmplitude, 0.5);
}

glm::vec3 NoiseProfile::Rotation(double time) const {
    return Wander3(time, frequency, rotationAmplitude, 7.9);
}

void VirtualCamera::LateUpdate() {
    // Summing scaled steps lets frequencyGain change the speed without a jump in phase. The sum
    // runs on even while there is no output.
    noiseTime_ += static_cast<double>(Time::deltaTime) * frequencyGain;
    Camera* camera = output.get();
    if (!camera) return;
    const Transform* self = transform();
    const glm::quat rotation = self->rotation();
    glm::vec3 position = self->position();
    glm::quat shaken = rotation;
    if (amplitudeGain != 0.0f) {
        position += rotation * (noise.Position(noiseTime_) * amplitudeGain);
        // Multiplied on the right, the shake turns about the camera's own axes.
        shaken = rotation * Transform::EulerToQuat(noise.Rotation(noiseTime_) * amplitudeGain);
    }
    camera->transform()->SetPosition(position);
    camera->transform()->SetRotation(shaken);
    camera->fieldOfView = fieldOfView;
}

}  // namespace engine
