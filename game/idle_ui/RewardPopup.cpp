/*
 * Fills and opens a reward popup, then pays through UIController and hides it, either directly or
 * from the callback of a rewarded ad.
 */
#include "game/idle_ui/RewardPopup.h"

#include "game/core/BaseUI.h"
#include "game/core/CurrencyManager.h"
#include "game/idle_ui/UIController.h"
#include "game/presentation/AudioManager.h"
#include "game/services/AdmobManager.h"

void RewardPopup::Start() {
    popup = GetComponent<BaseUI>();
    if (btnNotks) btnNotks->onClick.AddListener([this] { ButtonNotks(); });
    if (btnReward) btnReward->onClick.AddListener([this] { ButtonReward(); });
}

// Start must have run first, since it sets popup, which is used here without a test.
void RewardPopup::Open(double amount, int sound) {
    reward = amount;
    if (txtMoney) txtMoney->text = CurrencyManager::Convert(reward);
    popup->ShowPopup(true);
    if (AudioManager::instance) AudioManager::instance->PlaySound(sound);
}

void RewardPopup::ButtonNotks() {
    if (UIController::instance) UIController::instance->OnChangeMoney(reward);
    popup->HidePopup(true);
}

void RewardPopup::ButtonReward() {
    if (!AdmobManager::instance) return;
    // The ad can finish after this popup is destroyed. The Ref then reads empty and the callback
    // stops, where a captured this would dangle.
    engine::Ref<RewardPopup> self(this);
    AdmobManager::instance->ShowReward(
        [self] {
            if (!self) return;
            if (UIController::instance) UIController::instance->OnChangeMoney(5 * self->reward);
            self->popup->HidePopup(true);
        },
        nullptr, "");
}

void RewardPopup::Onclose() {
    if (AudioManager::instance) AudioManager::instance->PlaySound(13);
}
