#include "game/idle_ui/UIUnlockDumbell.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/core/EventDispatcher.h"
#include "game/training/DataManager.h"

double UIUnlockDumbell::Reward(float basePrice, int weight) {
    const int exponent = weight * 10 - 9;
    return static_cast<double>(basePrice * 10.0f * std::pow(1.2f, static_cast<float>(exponent)));
}

void UIUnlockDumbell::OnEnable() {
    RegisterListeners(this, kListens);
}

void UIUnlockDumbell::OnDisable() {
    RemoveListeners(this, kListens);
}

void UIUnlockDumbell::OnShowUIUnlockDumbell(const std::any&) {
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    const DataUpgrade& row =
        data->dataGame.Upgrade.at(static_cast<std::size_t>(data->levelCurrent));
    if (txtWeight) txtWeight->text = row.WeightShow;
    Open(Reward(data->baseStat.basePrice, row.Weight), 12);
}
