/*
 * Switches the HUD's money, settings and remove-ads objects according to the game state found when
 * a loading screen ends, and offers a test payment.
 */
#include "game/idle_ui/UIMain.h"

#include "engine/core/GameObject.h"
#include "game/core/GameStateManager.h"
#include "game/idle_ui/UIController.h"
#include "game/presentation/AnimHelpers.h"
#include "game/training/DataManager.h"

void UIMain::OnEnable() {
    RegisterListeners(this, kListens);
}

void UIMain::OnDisable() {
    RemoveListeners(this, kListens);
}

void UIMain::TestMoney() {
    if (DataManager::instance && DataManager::instance->isTest && UIController::instance)
        UIController::instance->OnChangeMoney(100000000000.0);
}

// The event carries no state, so the current one is read here. States other than these two leave
// the objects as they are.
void UIMain::OnAnimationEndLoading(const std::any&) {
    switch (GameStateManager::CurrentState()) {
        case GameState::SceneIdle:
            ShowAnimTarget({objMoney, objSetting, objRemoveAds});
            break;
        case GameState::SceneKegTossing:
            for (engine::GameObject* o : {objMoney, objSetting, objRemoveAds})
                if (o) o->SetActive(false);
            break;
        default:
            break;
    }
}
