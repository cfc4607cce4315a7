#include "game/idle_ui/UIUnlockDumbell.h"

#include "engine/core/GameObject.h"
#include "game/core/EventDispatcher.h"
#include "game/training/DataManager.h"
#include "game/training/Rewards.h"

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
    const DataUpgrade& row = data->dataGame.UpgradeRow(data->levelCurrent);
    if (txtWeight) txtWeight->text = row.WeightShow;
    Open(DumbbellReward(data->baseStat.basePrice, row.Weight), 12);
}
