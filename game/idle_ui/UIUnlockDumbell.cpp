/*
 * Fills the popup's weight text from the upgrade row of the current level, then opens it with a
 * reward worked out from the same row's weight; it listens only while enabled.
 */
#include "game/idle_ui/UIUnlockDumbell.h"

#include "engine/core/GameObject.h"
#include "game/training/DataManager.h"
#include "game/training/Rewards.h"

void UIUnlockDumbell::OnEnable() {
    RegisterListeners(this, kListens);
}

void UIUnlockDumbell::OnDisable() {
    RemoveListeners(this, kListens);
}

void UIUnlockDumbell::OnShowUIUnlockDumbell(const std::any&) {
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    const DataUpgrade& row = data->dataGame.UpgradeRow(data->levelCurrent);
    if (txtWeight) txtWeight->text = row.WeightShow;
    Open(DumbbellReward(data->baseStat.basePrice, row.Weight), 12);
}
