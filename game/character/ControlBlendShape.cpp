/*
 * Turns the muscle values of arm, leg and body into blend-shape weights on the body mesh, once in
 * Start and again on each muscle event.
 */
#include "game/character/ControlBlendShape.h"

#include "engine/anim/SkinnedMeshRenderer.h"
#include "game/core/EventDispatcher.h"
#include "game/training/DataManager.h"

std::pair<float, float> ControlBlendShape::Weights(float muscle) {
    // At most one side is above zero: 30 gives (70, 0), 100 gives (0, 0) and 130 gives (0, 30).
    if (muscle <= 100.0f) return {100.0f - muscle, 0.0f};
    return {0.0f, muscle - 100.0f};
}

void ControlBlendShape::Start() {
    data = DataManager::instance.get();
    ChangeMusclePlayer({});
}

void ControlBlendShape::OnEnable() {
    RegisterListeners(this, kListens);
}

void ControlBlendShape::OnDisable() {
    RemoveListeners(this, kListens);
}

void ControlBlendShape::ChangeMusclePlayer(const std::any&) {
    // An event that comes before Start finds no data and is dropped; Start then applies the
    // current values itself.
    if (!data || !skinnedMesh) return;
    // The muscle value of each part's level.
    muscleArm = data->PartRow(TypePart::Arm).Muscle;
    muscleLeg = data->PartRow(TypePart::Leg).Muscle;
    muscleBody = data->PartRow(TypePart::Body).Muscle;
    // Arm, leg, body.
    struct Pair {
        float muscle;
        int thin, strong;
    };
    for (const Pair& p :
         {Pair{muscleArm, kArmThin, kArmStrong}, Pair{muscleLeg, kLegThin, kLegStrong},
          Pair{muscleBody, kBodyThin, kBodyStrong}}) {
        const auto [thin, strong] = Weights(p.muscle);
        skinnedMesh->SetBlendShapeWeight(p.thin, thin);
        skinnedMesh->SetBlendShapeWeight(p.strong, strong);
    }
}
