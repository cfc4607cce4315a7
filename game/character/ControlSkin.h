#pragma once

#include <any>

#include "engine/core/Component.h"
#include "game/core/Listeners.h"

class ChangeEquipment;
class DataManager;

// Dresses a character: hair and trousers from the costume catalogue (the
// player's from the base settings, the opponent's from the current
// tournament row), and shapes the trousers to the leg muscle.
class ControlSkin : public engine::Component {
public:
    bool isPlayer = true;
    engine::GameObject* objHair = nullptr;
    engine::GameObject* objTrousers = nullptr;
    ChangeEquipment* changeEquipment = nullptr;
    DataManager* dataManager = nullptr;

    void OnAnimationEndLoading(const std::any& obj);
    void SetCostume();
    void ChangeMusclePlayer(const std::any& obj);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<ControlSkin> kListens[] = {
        {EventID::OnAnimationEndLoading, &ControlSkin::OnAnimationEndLoading},
        {EventID::OnChangeMusclePlayer, &ControlSkin::ChangeMusclePlayer},
    };
};
