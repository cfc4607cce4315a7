#include "game/idle_ui/UIUnlockDumbell.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/core/BaseUI.h"
#include "game/core/CurrencyManager.h"
#include "game/core/EventDispatcher.h"
#include "game/idle_ui/UIController.h"
#include "game/presentation/AudioManager.h"
#include "game/training/DataManager.h"

double UIUnlockDumbell::Reward(float basePrice, int weight) {
    const int exponent = weight * 10 - 9;
    return static_cast<double>(basePrice * 10.0f * std::pow(1.2f, static_cast<float>(exponent)));
}

void UIUnlockDumbell::Start() {
    popup = GetComponent<BaseUI>();
    if (btnNotks) btnNotks->onClick.AddListener([this] { ButtonNotks(); });
    if (btnReward) btnReward->onClick.AddListener([this] { ButtonReward(); });
}

void UIUnlockDumbell::OnEnable() {
    Observer::EventDispatcher::Instance()->RegisterListener(
        EventID::OnShowUIUnlockDumbell,
        Observer::EventCallback::Of(this, &UIUnlockDumbell::OnShowUIUnlockDumbell));
}

void UIUnlockDumbell::OnDisable() {
    Observer::EventDispatcher::Instance()->RemoveListener(
        EventID::OnShowUIUnlockDumbell,
        Observer::EventCallback::Of(this, &UIUnlockDumbell::OnShowUIUnlockDumbell));
}

void UIUnlockDumbell::OnShowUIUnlockDumbell(const std::any&) {
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    const DataUpgrade& row =
        data->dataGame.Upgrade.at(static_cast<std::size_t>(data->levelCurrent));
    reward = Reward(data->baseStat.basePrice, row.Weight);
    if (txtWeight) txtWeight->text = row.WeightShow;
    if (txtMoney) txtMoney->text = CurrencyManager::Convert(reward);
    popup->ShowPopup(true);
    if (AudioManager::instance) AudioManager::instance->PlaySound(12);
}

void UIUnlockDumbell::ButtonNotks() {
    if (UIController::instance) UIController::instance->OnChangeMoney(reward);
    popup->HidePopup(true);
}

// Pays five times after a completed rewarded ad, once the ad facade exists;
// until then the press does nothing.
void UIUnlockDumbell::ButtonReward() {}

void UIUnlockDumbell::Onclose() {
    if (AudioManager::instance) AudioManager::instance->PlaySound(13);
}
