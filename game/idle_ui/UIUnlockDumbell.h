#pragma once

#include <any>

#include "engine/ui/Graphic.h"
#include "game/core/Listeners.h"
#include "game/idle_ui/RewardPopup.h"

// Announces the next dumbbell of the trained part and pays its reward, plain
// or five times after a rewarded ad.
class UIUnlockDumbell : public RewardPopup {
public:
    engine::Text* txtWeight = nullptr;

    void OnShowUIUnlockDumbell(const std::any& obj);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<UIUnlockDumbell> kListens[] = {
        {EventID::OnShowUIUnlockDumbell, &UIUnlockDumbell::OnShowUIUnlockDumbell},
    };
};
