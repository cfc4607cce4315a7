#pragma once

#include <any>
#include <array>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "game/core/Listeners.h"
#include "game/core/Types.h"
#include "game/idle_ui/RewardPopup.h"

// Announces a new muscle value of the trained part and pays its reward,
// plain or five times after a rewarded ad.
class UIMuscleUp : public RewardPopup {
public:
    engine::Text* txtMuscleOld = nullptr;
    engine::Text* txtMuscleNew = nullptr;
    engine::Text* txtMuscleIncress = nullptr;
    engine::Text* txtNamePart = nullptr;
    std::vector<engine::Image*> imgIcon;
    std::array<engine::GameObject*, 3> starOld{};
    std::array<engine::GameObject*, 3> starNew{};

    void OnShowUIMuscleUp(const std::any& obj);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<UIMuscleUp> kListens[] = {
        {EventID::OnShowUIMuscleUp, &UIMuscleUp::OnShowUIMuscleUp},
    };
};
