#include "game/core/UILoading.h"

#include <string>

#include "engine/tween/TransformTweens.h"
#include "game/core/BaseUI.h"
#include "game/core/EventDispatcher.h"

void UILoading::Awake() {
    popup = GetComponent<BaseUI>();
}

void UILoading::Start() {
    if (logo) originScaleLogo = logo->localScale;
}

void UILoading::OnEnable() {
    RegisterListeners(this, kListens);
}

void UILoading::OnDisable() {
    RemoveListeners(this, kListens);
}

void UILoading::OnShowLoading(const std::any& obj) {
    const auto* message = std::any_cast<MessageUILoading>(&obj);
    if (!message) return;
    if (!message->isShow) {
        loadComplete = true;
        return;
    }
    // Show at once, count, and pulse the logo.
    popup->ShowPopup(false);
    StartCoroutine(Progress());
    disposable = engine::Timers::Interval(1.5, [this] { Pulse(); });
}

void UILoading::Pulse() {
    if (!logo) return;
    engine::DoScale(logo, originScaleLogo * 1.2f, 0.5f)
        .SetEase(engine::Ease::OutBounce)
        .OnComplete([this] { engine::DoScale(logo, originScaleLogo, 0.5f); });
}

engine::Routine UILoading::Progress() {
    // Start from 0 %.
    loadComplete = false;
    valueLoad = 0;
    // The count runs at its own pace, whatever the real load takes.
    for (int i = 0; i < 100; ++i) {
        co_await engine::Wait::Seconds(0.02);
        valueLoad += 1;
        if (txtProgress) txtProgress->text = std::to_string(static_cast<int>(valueLoad)) + "%";
        if (imgFill) imgFill->SetFillAmount(valueLoad / 100.0f);
    }
    // Wait for the load to be reported complete.
    while (!loadComplete) co_await engine::Wait::Frame();
    // Vanish, tell the screens, stop the pulse.
    popup->HidePopup(false);
    EventDispatcherExtension::PostEvent(this, EventID::OnAnimationEndLoading);
    disposable.Dispose();
}
