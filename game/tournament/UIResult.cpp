/*
 * Turns the match result into a reward, a page and the way back to the idle scene. OnShowUIResult
 * works out everything at once and keeps reward and isWin in the component, because the delayed
 * page and the buttons read them later. From the page, BtnNoThanks pays and leaves directly, while
 * BtnAds pays through the ad's completion callback and leaves after a pause.
 */
#include "game/tournament/UIResult.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/core/BaseUI.h"
#include "game/core/CurrencyManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/NotiManager.h"
#include "game/services/AdmobManager.h"
#include "game/training/DataManager.h"
#include "game/training/Rewards.h"

namespace {

constexpr int kSoundLose = 10;
constexpr int kSoundWin = 14;

}  // namespace

void UIResult::Start() {
    popup = GetComponent<BaseUI>();
    // The win and loss buttons share their handlers; reward already holds the amount for the
    // outcome.
    for (engine::Button* b : {btnAdsWin, btnAdsLose})
        if (b) b->onClick.AddListener([this] { BtnAds(); });
    for (engine::Button* b : {btnNoThankWin, btnNoThankLose})
        if (b) b->onClick.AddListener([this] { BtnNoThanks(); });
}

void UIResult::OnEnable() {
    RegisterListeners(this, kListens);
}

void UIResult::OnDisable() {
    RemoveListeners(this, kListens);
}

void UIResult::OnShowUIResult(const std::any& obj) {
    const auto* message = std::any_cast<MessageUiResult>(&obj);
    if (!message) return;
    // Reset both pages and read the result.
    SetButtonsInteractable(true);
    if (objWin) objWin->SetActive(false);
    if (objLose) objLose->SetActive(false);
    isWin = message->isWin;
    // The reward of the opponent just met, before a win moves the ladder on.
    const int step = PlayerPrefSave::GetIdEnemyCurrent();
    // Without the data manager, the reward is looked up for opponent 0.
    const int enemyId =
        DataManager::instance ? DataManager::instance->dataGame.TournamentRow(step).EnemyID : 0;
    reward = MatchReward(enemyId, isWin);
    if (isWin) {
        // A win: the character cheers and the ladder moves on.
        EventDispatcherExtension::PostEvent(this, EventID::OnChangeAnimCharUi,
                                            StatusAnimPlayerOnUi::Happy);
        if (objWin) objWin->SetActive(true);
        // The plus sign goes in front of the formatted amount, at position 0.
        if (txtRewardWin) txtRewardWin->text = CurrencyManager::Convert(reward).insert(0, 1, '+');
        PlayerPrefSave::SetIdEnemyCurrent(step + 1);
    } else {
        // A loss: the character is sad.
        EventDispatcherExtension::PostEvent(this, EventID::OnChangeAnimCharUi,
                                            StatusAnimPlayerOnUi::Sad);
        if (txtRewardLose) txtRewardLose->text = CurrencyManager::Convert(reward).insert(0, 1, '+');
        if (objLose) objLose->SetActive(true);
    }
    // The page opens after a short pause.
    Invoke(&UIResult::DelayShowPopup, kPageDelay);
}

void UIResult::DelayShowPopup() {
    engine::Log::Debug("showpopup");
    if (popup) popup->ShowPopup(true);
    // The sound waits for the page, so it reads the stored isWin and not the message, which is
    // gone by then.
    if (AudioManager::instance) AudioManager::instance->PlaySound(isWin ? kSoundWin : kSoundLose);
}

void UIResult::BtnAds() {
    if (!AdmobManager::instance) return;
    // The ad can end after this component is destroyed; the callbacks check the reference and then
    // do nothing.
    engine::Ref<UIResult> self(this);
    AdmobManager::instance->ShowReward(
        [self] {
            if (self) self->OnRewardedAdCompleted();
        },
        [self] {
            if (self) self->OnRewardedAdFailed();
        },
        "reward win x5");
}

void UIResult::OnRewardedAdCompleted() {
    // Locked until the return, so the reward cannot be collected twice.
    SetButtonsInteractable(false);
    // A reward of 200 pays 1000 here; the plain amount is not paid on top.
    if (UIController::instance) UIController::instance->OnChangeMoney(reward * 5.0);
    Invoke(&UIResult::BackToTrain, kReturnDelayAfterAd);
}

void UIResult::OnRewardedAdFailed() {
    // Nothing was paid or locked, so the player can try the ad again or take the plain reward.
    if (NotiManager::instance) NotiManager::instance->ShowNoti("Ad not available!");
}

void UIResult::BtnNoThanks() {
    if (UIController::instance) UIController::instance->OnChangeMoney(reward);
    // The return is requested before the ad, so it does not wait for the ad to be shown or closed.
    BackToTrain();
    if (AdmobManager::instance) AdmobManager::instance->ShowInter("back idle", nullptr);
}

void UIResult::BackToTrain() {
    if (popup) popup->HidePopup(true);
    GameStateManager::SceneIdle();
}

void UIResult::SetButtonsInteractable(bool interactable) {
    for (engine::Button* b : {btnAdsWin, btnAdsLose, btnNoThankWin, btnNoThankLose})
        if (b) b->interactable = interactable;
}
