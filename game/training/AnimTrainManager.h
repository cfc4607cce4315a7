#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "game/core/Listeners.h"

namespace engine {
class Animator;
}
class ChangeEquipment;
class DataManager;

// One exercise: the animator state to play and its dumbbell models, one per
// dumbbell step.
struct AnimTrain {
    std::string nameShow;
    std::string nameAnim;
    std::vector<engine::TemplateRef> weightTrainingEx;
};

// The training character: plays the selected part's exercise with the
// dumbbell of its level, runs fast while the part is in use, shows the
// stamina on a dissolving material, and pays the income at every income
// event of the exercise clip.
class AnimTrainManager : public engine::Component, public engine::AnimationEventReceiver {
public:
    DataManager* data = nullptr;
    engine::Animator* anim = nullptr;
    engine::GameObject* dumbbellCurrent = nullptr;
    std::vector<AnimTrain> listExArm, listExLeg, listExBody;
    int idExCurrent = 0;
    float speedAnimStamina = 5.0f;
    ChangeEquipment* changeEquipment = nullptr;
    engine::MaterialRef mat_lava;
    float baseOffset = 0.0f;

    void OnChangeAnimTraining(const std::any& obj);
    void OnShowCutSceneTransform(const std::any& obj);
    void IncomeMoney();
    void OnAnimationEvent(std::string_view function) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine Transform();

    static constexpr Listen<AnimTrainManager> kListens[] = {
        {EventID::OnChangeAnimTraining, &AnimTrainManager::OnChangeAnimTraining},
        {EventID::OnShowCutSceneTransform, &AnimTrainManager::OnShowCutSceneTransform},
    };
};
