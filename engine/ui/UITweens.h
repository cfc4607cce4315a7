#pragma once

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tween shortcuts for interface properties. Each tween's target is the
// component it animates, so Tweens::Kill(component) stops it.
Tween DoAnchorPos(RectTransform* rect, glm::vec2 to, float duration);
Tween DoAnchorPosY(RectTransform* rect, float to, float duration);
Tween DoFade(CanvasGroup* group, float to, float duration);
Tween DoFade(Graphic* graphic, float to, float duration);
Tween DoColor(Graphic* graphic, glm::vec4 to, float duration);
Tween DoFillAmount(Image* image, float to, float duration);

}  // namespace engine
