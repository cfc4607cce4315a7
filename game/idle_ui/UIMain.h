#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "game/core/Listeners.h"

// The HUD's labels and objects; replays the HUD's entrance when a loading
// screen ends in training, and hides it for a match.
class UIMain : public engine::Component {
public:
    engine::Text* txtMoney = nullptr;
    engine::Text* txtGem = nullptr;
    engine::Text* txtIncome = nullptr;
    engine::GameObject* objMoney = nullptr;
    engine::GameObject* objSetting = nullptr;
    engine::GameObject* objRemoveAds = nullptr;
    engine::Transform* iconMoney = nullptr;

    // A developer button's action, live only with the training manager's
    // test switch.
    void TestMoney();
    void OnAnimationEndLoading(const std::any& obj);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<UIMain> kListens[] = {
        {EventID::OnAnimationEndLoading, &UIMain::OnAnimationEndLoading},
    };
};
