#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class Animator;
}
class CameraShake;

// Thrower animation triggers; each value's name is the trigger it fires.
enum class AnimKegTossing : std::int32_t { Ready = 0, Throw = 1, Idle = 2, Win = 3, Lose = 4 };

std::string_view NameOf(AnimKegTossing anim);

// One side of the duel: fires the character's triggers, keeps the keg in the
// hand until the throw animation lets go, flies it along the path of a
// successful or a failed throw, hands the landed keg to physics and, on the
// player's side, tells the referee a second later.
class ThrowKeg : public engine::Component {
public:
    // Scene settings.
    bool isPlayer = false;
    engine::GameObject* objKeg = nullptr;  // first child: the weight label
    // Entries 1 and 3 shape the successful flight, entry 2 ends the failed one.
    std::vector<engine::GameObject*> listPoints;
    engine::AnimationCurve curve;  // easing of the flight; no keys: linear
    engine::Animator* anim = nullptr;
    engine::Transform* targetFollow = nullptr;  // the hand holding the keg
    CameraShake* cameraShake = nullptr;         // may be empty

    AnimKegTossing currentAnim = AnimKegTossing::Ready;
    bool isWin = false;
    bool isHand = false;

    // Flight lengths and the pause before the exchange is reported.
    static constexpr float kSuccessFlight = 1.0f;
    static constexpr float kFailFlight = 0.6f;
    static constexpr float kReportDelay = 1.0f;
    static constexpr float kLandingShake = 0.3f;

    void ChangeAnim(AnimKegTossing nameAnim);
    void OnThrowKeg(bool _isWin);
    // The release moment of the throw animation.
    void Throw();
    void ResetThrow();
    void EndThrow();

protected:
    void Start() override;
    void Update() override;

private:
    void Land();
    engine::Transform* holder_ = nullptr;  // where the keg rests while held
};

// On the animated model: turns the throw clip's release event into a call.
class EventAnimKegTossing : public engine::Component, public engine::AnimationEventReceiver {
public:
    ThrowKeg* throwKeg = nullptr;

    void Throw();
    void OnAnimationEvent(std::string_view function) override;
};
