#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/tournament/KegTossingController.h"

// The timing wheel: a pointer swinging back and forth over coloured sections,
// which can say which section its tip is over. The match reads its timing
// from the toss screen's bar; a scene may use the wheel instead.
class CircleColorController : public engine::Component {
public:
    static inline engine::Ref<CircleColorController> Instance;

    // Scene settings.
    engine::Transform* pointerHolder = nullptr;  // turned about its local z to swing
    engine::Transform* pointer = nullptr;        // its local up points at the sections
    engine::Ease easeType = engine::Ease::InOutSine;
    float moveDuration = 0.8f;
    std::uint32_t Layer = 0;  // the layers of the sections
    // The two swing ends, in degrees: x on the left, y on the right.
    glm::vec3 rotationLeftRight{73.0f, -73.0f, 0.0f};

    bool isOnLeft = true;
    bool stoppingRotating = false;

    void keepRotating();
    void stopRotating();
    void reRotate();
    // Holds the pointer still and names the section under its tip; Green
    // when the tip is over none.
    ColorSection getPlayerTapColorSection();
    void Appear();
    void Disappear();

    // How far beyond the pointer the ray towards it starts.
    static constexpr float kRayStart = 3.0f;

protected:
    void Awake() override;
    void Start() override;

private:
    void PauseSwing();
    engine::Tween swing_;
};
