/*
 * Builds interface tweens by handing Tweens::To a getter and a setter over one component, plus the
 * end value and duration. The lambdas capture the component as a raw pointer and touch it when the
 * tween calls them, so they do nothing to keep it alive.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Tween DoAnchorPos(RectTransform* rect, glm::vec2 to, float duration) {
    return Tweens::To<glm::vec2>(
        rect, [rect] { return rect->anchoredPosition; },
        [rect](glm::vec2 v) { rect->anchoredPosition = v; }, to, duration);
}

// Writes y alone, so x stays free for other code to move meanwhile, whereas DoAnchorPos sets both.
Tween DoAnchorPosY(RectTransform* rect, float to, float duration) {
    return Tweens::To<float>(
        rect, [rect] { return rect->anchoredPosition.y; },
        [rect](float v) { rect->anchoredPosition.y = v; }, to, duration);
}

Tween DoFade(CanvasGroup* group, float to, float duration) {
    return Tweens::To<float>(
        group, [group] { return group->alpha; }, [group](float v) { group->alpha = v; }, to,
        duration);
}

// Changes alpha and keeps the tint; DoColor writes alpha too, so both running on one graphic would
// overwrite each other.
Tween DoFade(Graphic* graphic, float to, float duration) {
    return Tweens::To<float>(
        graphic, [graphic] { return graphic->color.a; },
        [graphic](float v) { graphic->color.a = v; }, to, duration);
}

Tween DoColor(Graphic* graphic, glm::vec4 to, float duration) {
    return Tweens::To<glm::vec4>(
        graphic, [graphic] { return graphic->color; },
        [graphic](glm::vec4 v) { graphic->color = v; }, to, duration);
}

Tween DoFillAmount(Image* image, float to, float duration) {
    return Tweens::To<float>(
        image, [image] { return image->fillAmount(); },
        [image](float v) { image->SetFillAmount(v); }, to, duration);
}

}  // namespace engine
