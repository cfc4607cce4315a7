#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class BaseUI;

// What the muscle-up and dumbbell popups share: a reward computed when the
// popup opens, taken plain with the no-thanks button or five times after a
// rewarded ad, and the closing sound.
class RewardPopup : public engine::Component {
public:
    BaseUI* popup = nullptr;
    engine::Text* txtMoney = nullptr;
    engine::Button* btnReward = nullptr;
    engine::Button* btnNotks = nullptr;
    double reward = 0;

    void ButtonNotks();
    // Pays five times after a completed rewarded ad; nothing when the ad
    // fails or there is no ad facade.
    void ButtonReward();
    void Onclose();

protected:
    void Start() override;
    // Shows the reward, opens the popup and plays its sound.
    void Open(double amount, int sound);
};
