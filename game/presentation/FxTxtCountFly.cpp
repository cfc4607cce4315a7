/*
 * Plays a one second rise and fade on a child label each time the object is enabled, then switches
 * the object off. Awake finds the label, and without one nothing is animated.
 */
#include "game/presentation/FxTxtCountFly.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

void FxTxtCountFly::Awake() {
    if (transform()->childCount() > 0)
        txtCount = transform()->GetChild(0)->gameObject()->GetComponent<engine::TextMesh3D>();
}

void FxTxtCountFly::OnEnable() {
    if (!txtCount) return;
    engine::TextMesh3D* label = txtCount;
    engine::Transform* t = label->transform();
    // The last run left the label raised and transparent, so both are reset before the tweens
    // start.
    t->localPosition = glm::vec3(0.0f);
    label->color = glm::vec4(1.0f);
    engine::Tweens::To<float>(
        t, [t] { return t->localPosition.y; }, [t](float y) { t->localPosition.y = y; }, posY, 1.0f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { gameObject()->SetActive(false); });
    // Waits out the first half of the rise, then fades, reaching zero as the rise ends.
    engine::Tweens::To<float>(
        label, [label] { return label->color.a; }, [label](float a) { label->color.a = a; }, 0.0f,
        0.5f)
        .SetDelay(0.5f);
}

void FxTxtCountFly::SetTotal(int i) {
    if (txtCount) txtCount->text = std::to_string(i).insert(0, 1, '+');
}
