/*
 * Runs the match overlay from three events and one button. The state change fills in the
 * opponent's name and opens the popup, the end of loading brings the parts in, and the referee's
 * messages then start the arrow, hide the button or close the popup. BtnToss closes the loop: it
 * turns the arrow's place into a colour and hands it to KegTossingController.
 */
#include "game/tournament/UIMiniGameKegTossing.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/BaseUI.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/AudioManager.h"
#include "game/training/DataManager.h"

namespace {

constexpr int kSoundMatchStart = 9;

}  // namespace

// The arrow crosses 430 units in a one-second pass, of which green takes 70, about 0.16 seconds,
// and yellow 180, about 0.42 seconds.
ColorSection UIMiniGameKegTossing::ZoneAt(float x) {
    if (x > -kGreenBound && x < kGreenBound) return ColorSection::Green;
    if (x > -kYellowBound && x < kYellowBound) return ColorSection::Yellow;
    return ColorSection::Red;
}

void UIMiniGameKegTossing::Start() {
    popup = GetComponent<BaseUI>();
    if (objButtonToss)
        if (auto* button = objButtonToss->GetComponent<engine::Button>())
            button->onClick.AddListener([this] { BtnToss(); });
}

void UIMiniGameKegTossing::OnEnable() {
    RegisterListeners(this, kListens);
}

void UIMiniGameKegTossing::OnDisable() {
    RemoveListeners(this, kListens);
}

void UIMiniGameKegTossing::GameStateManager_OnStateChanged(GameState current, GameState,
                                                           const std::any&) {
    if (current != GameState::SceneKegTossing) return;
    if (objNameEnemy && objNameEnemy->transform()->childCount() > 0 && DataManager::instance)
        if (auto* label =
                objNameEnemy->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>())
            label->text =
                DataManager::instance->dataGame.TournamentRow(PlayerPrefSave::GetIdEnemyCurrent())
                    .Name;
    if (popup) popup->ShowPopup(true);
}

void UIMiniGameKegTossing::OnAnimationEndLoading(const std::any&) {
    // Loading also ends for other scenes, which must not start this overlay.
    if (GameStateManager::CurrentState() != GameState::SceneKegTossing) return;
    ShowAnimTarget({objLogoRank, objColorBar, objNamePlayer, objNameEnemy, objButtonToss});
    if (AudioManager::instance) AudioManager::instance->PlaySound(kSoundMatchStart);
}

void UIMiniGameKegTossing::OnUpdateUIKegTossing(const std::any& obj) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    const auto* message = std::any_cast<MessageUIMiniGameKegTossing>(&obj);
    if (!message) return;
    switch (message->statusKeg) {
        case StatusKegTossing::Ready:
            if (arrow) {
                // Without this, a sweep still running from an earlier Ready would write the same x
                // as the new one.
                engine::Tweens::Kill(arrow);
                arrow->anchoredPosition = {-kArrowEnd, kArrowY};
                engine::RectTransform* rect = arrow;
                engine::Tweens::To<float>(
                    rect, [rect] { return rect->anchoredPosition.x; },
                    [rect](float x) { rect->anchoredPosition.x = x; }, kArrowEnd, 1.0f)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Yoyo);
            }
            if (objButtonToss) objButtonToss->SetActive(true);
            break;
        case StatusKegTossing::Throw:
            // Hidden until the next Ready, so one exchange takes one tap.
            if (objButtonToss) objButtonToss->SetActive(false);
            break;
        case StatusKegTossing::Result:
            if (popup) popup->HidePopup(true);
            break;
    }
}

void UIMiniGameKegTossing::BtnToss() {
    // The arrow stops before it is read, so the colour matches the place where the player sees it
    // rest. Without an arrow, x counts as 0, which is green.
    if (arrow) engine::Tweens::Kill(arrow);
    const ColorSection color = ZoneAt(arrow ? arrow->anchoredPosition.x : 0.0f);
    if (KegTossingController::instance) KegTossingController::instance->ThrowObject(color);
}
