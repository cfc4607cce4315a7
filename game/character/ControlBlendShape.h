#pragma once

#include <any>

#include "engine/core/Component.h"
#include "game/core/Listeners.h"

namespace engine {
class SkinnedMeshRenderer;
}
class DataManager;

// Shapes the body from the muscle values: each part drives a thin and a
// strong blend shape of the body mesh (100 is the neutral model).
class ControlBlendShape : public engine::Component {
public:
    DataManager* data = nullptr;
    engine::SkinnedMeshRenderer* skinnedMesh = nullptr;
    float muscleArm = 0, muscleLeg = 0, muscleBody = 0;

    // Blend-shape indices of the body mesh.
    static constexpr int kBodyThin = 0, kArmThin = 1, kLegThin = 2;
    static constexpr int kBodyStrong = 3, kArmStrong = 4, kLegStrong = 5;

    void ChangeMusclePlayer(const std::any& obj);
    // The (thin, strong) weights of a muscle value, unclamped.
    static std::pair<float, float> Weights(float muscle);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<ControlBlendShape> kListens[] = {
        {EventID::OnChangeMusclePlayer, &ControlBlendShape::ChangeMusclePlayer},
    };
};
