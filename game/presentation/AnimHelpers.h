#pragma once

// Small motion components for the screens. Each acts on its own object.

#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Timers.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

// The reveal: deactivates every object, then activates every object, so
// their entrance motions play again.
void ShowAnimTarget(const std::vector<engine::GameObject*>& targets);

// A press squash on every click.
class AnimButton : public engine::Component, public engine::IPointerClickHandler {
public:
    glm::vec3 originScale{1.0f};
    void OnPointerClick(const engine::PointerEventData& e) override;

protected:
    void Start() override;
};

// A notification badge that hops and wiggles every 5 to 10 seconds.
class AnimNoti : public engine::Component {
public:
    glm::vec3 posOrigin{0.0f};
    bool isSetPos = false;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartWiggle();
    void Wiggle();
    engine::Subscription disposable_;
};

// A pulse every 3 to 4 seconds.
class AnimScaleLoop : public engine::Component {
public:
    glm::vec3 originScale{1.0f};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription disposable_;
};

// A panel that slides between a closed and an open anchored position.
class AnimUIMove : public engine::Component {
public:
    glm::vec2 posFrom{0.0f};
    glm::vec2 posTo{0.0f};
    float timeMove = 0.4f;
    engine::Ease ease = engine::Ease::OutBack;
    bool isNotAuto = false;
    engine::RectTransform* rect = nullptr;

    void Open();
    void Close();
    // True while an Open or Close is under way.
    bool moving() const { return tween_.IsActive(); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Tween tween_;
};

// One pulse for an icon that receives a flying reward.
class IconScale : public engine::Component {
public:
    glm::vec3 originScale{1.0f};
    void Scale();

protected:
    void Start() override;
};

// Repeats an action every 0.2 s while the pointer is held on the object.
class CheckPressAndHold : public engine::Component,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler {
public:
    engine::UIEvent eventHoldAndPress;
    engine::Subscription disposable;

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
};
