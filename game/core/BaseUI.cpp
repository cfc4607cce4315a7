#include "game/core/BaseUI.h"

#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "game/presentation/AudioManager.h"

void BaseUI::Awake() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (PopupShow) originScalePopup = PopupShow->transform()->localScale;
    if (isShow) {
        ShowPopup(false);
    } else {
        HidePopup(true);
    }
}

// A fade still running from an earlier show or hide would otherwise finish
// after this one and leave the popup invisible yet catching input (the
// loading screen fades out from its creation and is shown at once a frame
// later), so each show or hide first stops it.
void BaseUI::StopAlphaTween() {
    alphaTween_.Kill();
}

void BaseUI::ShowPopup(bool smooth) {
    StopAlphaTween();
    // Input goes through at once.
    canvasGroup->blocksRaycasts = true;
    canvasGroup->interactable = true;
    // Fade in, or appear.
    if (smooth) {
        alphaTween_ = engine::DoFade(canvasGroup, 1.0f, 0.5f);
    } else {
        canvasGroup->alpha = 1.0f;
    }
    // Tell the listeners.
    eventShow.Invoke();
    // Every show restarts the auto-hide.
    if (isAutoHide) {
        StopCoroutine(coroutine_autoHide);
        coroutine_autoHide = StartCoroutine(AutoHide());
    }
    // Opening sound.
    if (soundOpen && AudioManager::instance) AudioManager::instance->PlaySound(8);
    // Pop the panel from zero.
    if (PopupShow) {
        PopupShow->transform()->localScale = glm::vec3(0.0f);
        engine::DoScale(PopupShow->transform(), originScalePopup, 0.5f)
            .SetEase(engine::Ease::OutBounce);
    }
    // Jump to fromY, then slide to toY.
    if (popupSlide) {
        engine::DoAnchorPosY(popupSlide, fromY, 0.0f);
        engine::DoAnchorPosY(popupSlide, toY, 0.5f);
    }
}

void BaseUI::HidePopup(bool smooth) {
    StopAlphaTween();
    // Input stops at once, even while the fade runs.
    canvasGroup->blocksRaycasts = false;
    canvasGroup->interactable = false;
    // Fade out, or vanish.
    if (smooth) {
        alphaTween_ = engine::DoFade(canvasGroup, 0.0f, 0.5f);
    } else {
        canvasGroup->alpha = 0.0f;
    }
    // Tell the listeners.
    eventHide.Invoke();
    // Closing sound.
    if (soundClose && AudioManager::instance) AudioManager::instance->PlaySound(7);
}

engine::Routine BaseUI::AutoHide() {
    co_await engine::Wait::Seconds(2.0);
    HidePopup(true);
}
