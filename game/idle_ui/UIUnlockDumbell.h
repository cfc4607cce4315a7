#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class BaseUI;

// Announces the next dumbbell of the trained part and pays its reward, plain
// or five times after a rewarded ad.
class UIUnlockDumbell : public engine::Component {
public:
    BaseUI* popup = nullptr;
    engine::Text* txtWeight = nullptr;
    engine::Text* txtMoney = nullptr;
    engine::Button* btnReward = nullptr;
    engine::Button* btnNotks = nullptr;
    double reward = 0;

    void OnShowUIUnlockDumbell(const std::any& obj);
    void ButtonNotks();
    void ButtonReward();
    void Onclose();

    // (basePrice x 10) x 1.2^(weight x 10 - 9), in single precision.
    static double Reward(float basePrice, int weight);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};
