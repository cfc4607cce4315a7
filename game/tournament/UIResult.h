#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/Listeners.h"

class BaseUI;

// Closes a match: advances the ladder on a win at once, shows the win or the
// loss page after the characters' animations, and pays the reward, plain or
// five times after a rewarded ad, on the way back to training.
class UIResult : public engine::Component {
public:
    BaseUI* popup = nullptr;

    // Scene settings.
    engine::GameObject* objWin = nullptr;
    engine::GameObject* objLose = nullptr;
    engine::Button *btnAdsWin = nullptr, *btnAdsLose = nullptr;
    engine::Button *btnNoThankWin = nullptr, *btnNoThankLose = nullptr;
    engine::Text *txtRewardWin = nullptr, *txtRewardLose = nullptr;

    double reward = 0;
    bool isWin = false;

    // Seconds from the result to the page, and from a completed ad to the
    // return to training.
    static constexpr float kPageDelay = 3.0f;
    static constexpr float kReturnDelayAfterAd = 2.0f;

    void OnShowUIResult(const std::any& obj);
    void DelayShowPopup();
    void BtnAds();
    void BtnNoThanks();
    void BackToTrain();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRewardedAdCompleted();
    void OnRewardedAdFailed();
    void SetButtonsInteractable(bool interactable);

    static constexpr Listen<UIResult> kListens[] = {
        {EventID::OnShowUIResult, &UIResult::OnShowUIResult},
    };
};
