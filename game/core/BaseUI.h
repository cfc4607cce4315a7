#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

// Shows and hides a screen or popup the same way everywhere: its canvas
// group's alpha and input, an optional pop-in panel and slide, sounds and
// scene-configured callbacks. A popup is never deactivated, so it keeps its
// event subscriptions while hidden.
class BaseUI : public engine::Component {
public:
    // Scene settings.
    bool isShow = false;
    bool isAutoHide = false;
    bool soundOpen = false;
    bool soundClose = false;
    engine::GameObject* PopupShow = nullptr;
    engine::UIEvent eventShow;
    engine::UIEvent eventHide;
    engine::RectTransform* popupSlide = nullptr;
    float fromY = 0;
    float toY = 0;

    // Set on creation.
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::RoutineId coroutine_autoHide = 0;
    glm::vec3 originScalePopup{1.0f};

    void ShowPopup(bool smooth);
    void HidePopup(bool smooth);

protected:
    void Awake() override;

private:
    engine::Routine AutoHide();
    void StopAlphaTween();
    engine::Tween alphaTween_;
};
