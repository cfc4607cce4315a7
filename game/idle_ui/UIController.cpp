/*
 * Applies currency changes to the stored balance and keeps the HUD labels in step. Money is saved
 * before its event is posted, so listeners that read the store see the new balance. The income
 * label follows DataManager instead and stores nothing.
 */
#include "game/idle_ui/UIController.h"

#include "game/core/CurrencyManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIMain.h"
#include "game/training/DataManager.h"

void UIController::Awake() {
    instance = this;
}

void UIController::Start() {
    // The labels show the stored values before anything changes them.
    OnChangeMoney(0);
    OnChangeGem(0);
    OnChangeIncome();
}

void UIController::OnChangeMoney(double _money) {
    // Store the balance, never below 0.
    double money = PlayerPrefSave::GetMoney() + _money;
    // A balance of 50 changed by -80 is stored as 0, not -30.
    if (money < 0) money = 0;
    PlayerPrefSave::SetMoney(money);
    // Relabel.
    if (UIMain && UIMain->txtMoney)
        UIMain->txtMoney->text = CurrencyManager::ConvertText(PlayerPrefSave::GetMoney());
    // Tell the screens.
    EventDispatcherExtension::PostEvent(this, EventID::OnChangeMoney);
}

// Unlike money, a gem change posts no event.
void UIController::OnChangeGem(double _gem) {
    double gem = PlayerPrefSave::GetGem() + _gem;
    if (gem < 0) gem = 0;
    PlayerPrefSave::SetGem(gem);
    if (UIMain && UIMain->txtGem)
        UIMain->txtGem->text = CurrencyManager::ConvertText(PlayerPrefSave::GetGem());
}

void UIController::OnChangeIncome() {
    const double income = DataManager::instance ? DataManager::instance->income : 0.0;
    if (!UIMain || !UIMain->txtIncome) return;
    // The label is compared too, so a replaced label gets its text even at an unchanged rate.
    if (shownIncome_ == income && shownOn_ == UIMain->txtIncome) return;
    UIMain->txtIncome->text = CurrencyManager::ConvertText(income).Append("/s");
    shownIncome_ = income;
    shownOn_ = UIMain->txtIncome;
}
