#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class BaseUI;

// The gate to a match: the rank badges of this block of five opponents and
// the next, the battle markers with an arrow on the coming battle, the coming
// opponent's name, and the fight button. It keeps no state: every opening
// reads the ladder step afresh.
class UIInfoBattle : public engine::Component {
public:
    BaseUI* popup = nullptr;

    // Scene settings.
    engine::Image* imgRankCurrent = nullptr;
    engine::Image* imgRankNext = nullptr;
    engine::Button* btnFight = nullptr;
    engine::Text* txtNameEnemy = nullptr;
    std::array<engine::GameObject*, 5> listBattle{};
    engine::Transform* arrowCurrentBattle = nullptr;

    // Runs every time the popup is shown.
    void OnOpen();
    void SetInfo();
    void ButtonFight();

protected:
    void Start() override;
};
