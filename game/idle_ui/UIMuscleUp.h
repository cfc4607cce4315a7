#pragma once

#include <any>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/Types.h"

class BaseUI;

// Announces a new muscle value of the trained part and pays its reward,
// plain or five times after a rewarded ad.
class UIMuscleUp : public engine::Component {
public:
    BaseUI* popup = nullptr;
    engine::Text* txtMuscleOld = nullptr;
    engine::Text* txtMuscleNew = nullptr;
    engine::Text* txtMuscleIncress = nullptr;
    engine::Text* txtMoney = nullptr;
    engine::Text* txtNamePart = nullptr;
    std::vector<engine::Image*> imgIcon;
    std::array<engine::GameObject*, 3> starOld{};
    std::array<engine::GameObject*, 3> starNew{};
    engine::Button* btnReward = nullptr;
    engine::Button* btnNotks = nullptr;
    double reward = 0;

    void OnShowUIMuscleUp(const std::any& obj);
    void ButtonNotks();
    void ButtonReward();
    void Onclose();

    // basePrice x (4, 5 or 6 by part) x 1.2^level, all in single precision.
    static double Reward(float basePrice, TypePart part, int level);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

// The plain decimal text of a single-precision value (shortest form that
// reads back as the same float).
std::string FloatText(float value);
