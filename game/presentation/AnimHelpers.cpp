/*
 * Drives small looping and one-off motions with tweens and interval timers. The scaling and
 * hopping components record their resting scale or position at start-up and aim their tweens at
 * values derived from it, so repeated motions do not drift. Timers live in subscriptions that are
 * disposed when the object is disabled or the pointer leaves.
 */
#include "game/presentation/AnimHelpers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"

// Two passes, so the whole group is off before the first object comes back on. Null entries are
// skipped.
void ShowAnimTarget(const std::vector<engine::GameObject*>& targets) {
    for (engine::GameObject* o : targets)
        if (o) o->SetActive(false);
    for (engine::GameObject* o : targets)
        if (o) o->SetActive(true);
}

// ---- AnimButton --------------------------------------------------------------

void AnimButton::Start() {
    originScale = transform()->localScale;
}

// Both targets come from originScale, not the current scale, so quick clicks do not shrink the
// button further: from 1.0 it goes to 0.8 and back to 1.0.
void AnimButton::OnPointerClick(const engine::PointerEventData&) {
    engine::DoScale(transform(), originScale * 0.8f, 0.1f).OnComplete([this] {
        engine::DoScale(transform(), originScale, 0.1f);
    });
}

// ---- AnimNoti ----------------------------------------------------------------

void AnimNoti::Start() {
    if (isSetPos) return;
    isSetPos = true;
    posOrigin = transform()->localPosition;
    StartWiggle();
}

// Does nothing until Start has recorded posOrigin; Start itself begins the first round, and later
// enables restart it from here.
void AnimNoti::OnEnable() {
    if (isSetPos) StartWiggle();
}

void AnimNoti::OnDisable() {
    disposable_.Dispose();
}

// Returns to rest first, so an offset left by an earlier hop is not kept. The period is drawn once
// per start, not per hop.
void AnimNoti::StartWiggle() {
    transform()->localPosition = posOrigin;
    const float period = engine::Random::Range(5.0f, 10.0f);
    disposable_ = engine::Timers::Interval(period, [this] { Wiggle(); });
}

// Delay, hop, shake and return take at most 0.7 + 0.3 + 0.3 + 0.3 = 1.6 s, well inside the
// shortest period of 5 s, so hops do not overlap.
void AnimNoti::Wiggle() {
    engine::DoLocalMove(transform(), posOrigin + glm::vec3(0, 5, 0), 0.3f)
        .SetDelay(engine::Random::Range(0.3f, 0.7f))
        .OnComplete([this] {
            engine::DoShakeRotation(transform(), 0.3f, 90.0f, 10, 90.0f, true).OnComplete([this] {
                // The identity rotation (w comes first), which clears any tilt the shake leaves.
                transform()->localRotation = glm::quat(1, 0, 0, 0);
                engine::DoLocalMove(transform(), posOrigin, 0.3f);
            });
        });
}

// ---- AnimScaleLoop -----------------------------------------------------------

void AnimScaleLoop::Awake() {
    originScale = transform()->localScale;
}

void AnimScaleLoop::OnEnable() {
    const float period = engine::Random::Range(3.0f, 4.0f);
    disposable_ = engine::Timers::Interval(period, [this] {
        engine::DoScale(transform(), originScale * 1.2f, 0.5f)
            .SetEase(engine::Ease::OutBounce)
            .OnComplete([this] { engine::DoScale(transform(), originScale, 0.3f); });
    });
}

void AnimScaleLoop::OnDisable() {
    disposable_.Dispose();
}

// ---- AnimUIMove --------------------------------------------------------------

void AnimUIMove::Awake() {
    rect = engine::RectOf(gameObject());
}

void AnimUIMove::OnEnable() {
    if (!isNotAuto) Open();
}

void AnimUIMove::Open() {
    // Ends a slide still under way, so two tweens do not pull the panel to opposite ends; it then
    // jumps to the starting end.
    engine::Tweens::Kill(rect);
    rect->anchoredPosition = posFrom;
    tween_ = engine::DoAnchorPos(rect, posTo, timeMove).SetEase(ease);
}

void AnimUIMove::Close() {
    engine::Tweens::Kill(rect);
    rect->anchoredPosition = posTo;
    tween_ = engine::DoAnchorPos(rect, posFrom, timeMove).SetEase(ease);
}

// ---- IconScale ---------------------------------------------------------------

void IconScale::Start() {
    originScale = transform()->localScale;
}

void IconScale::Scale() {
    engine::DoScale(transform(), originScale * 1.1f, 0.0f);
    engine::DoScale(transform(), originScale, 0.2f);
}

// ---- CheckPressAndHold -------------------------------------------------------

void CheckPressAndHold::OnPointerEnter(const engine::PointerEventData&) {
    // Drops an earlier repeat, so a second enter without an exit leaves one timer running.
    disposable.Dispose();
    disposable = engine::Timers::Interval(0.2, [this] { eventHoldAndPress.Invoke(); });
}

void CheckPressAndHold::OnPointerExit(const engine::PointerEventData&) {
    disposable.Dispose();
}
