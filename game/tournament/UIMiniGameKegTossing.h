#pragma once

#include <any>
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameStateManager.h"
#include "game/core/Listeners.h"
#include "game/tournament/KegTossingController.h"

class BaseUI;

// The match overlay: rank logo, both names, the timing bar with its sliding
// arrow and the toss button. The arrow's place at the tap is the colour the
// referee gets; everything else follows the match phase.
class UIMiniGameKegTossing : public engine::Component {
public:
    BaseUI* popup = nullptr;

    // Scene settings.
    engine::GameObject* objLogoRank = nullptr;
    engine::GameObject* objColorBar = nullptr;
    engine::GameObject* objNamePlayer = nullptr;
    engine::GameObject* objNameEnemy = nullptr;  // first child: the name label
    engine::GameObject* objButtonToss = nullptr;
    engine::RectTransform* arrow = nullptr;

    // The arrow's travel along the bar, in canvas units, and the zone bounds.
    static constexpr float kArrowEnd = 215.0f;
    static constexpr float kArrowY = 57.0f;
    static constexpr float kGreenBound = 35.0f;
    static constexpr float kYellowBound = 125.0f;

    // The colour under the arrow at an anchored x: green inside +-35, yellow
    // up to +-125 (the bounds +-35 are yellow), red from +-125 on.
    static ColorSection ZoneAt(float x);

    void GameStateManager_OnStateChanged(GameState current, GameState last, const std::any& data);
    void OnAnimationEndLoading(const std::any& obj);
    void OnUpdateUIKegTossing(const std::any& obj);
    void BtnToss();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<UIMiniGameKegTossing> kListens[] = {
        Listen<UIMiniGameKegTossing>::StateChanged(
            &UIMiniGameKegTossing::GameStateManager_OnStateChanged),
        {EventID::OnAnimationEndLoading, &UIMiniGameKegTossing::OnAnimationEndLoading},
        {EventID::OnUpdateUIKegTossing, &UIMiniGameKegTossing::OnUpdateUIKegTossing},
    };
};
