/*
 * Moves one keg from the hand, through the air, to the ground. OnThrowKeg stores the outcome and
 * fires the trigger; the clip's event comes back through EventAnimKegTossing to Throw, which frees
 * the keg and starts its flight, and the end of the flight calls Land. ResetThrow has to run
 * before the keg can be held for another throw. While isHand is set, Update may place the keg;
 * after the release, the flight and then physics move it.
 */
#include "game/tournament/ThrowKeg.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "game/presentation/EffectManager.h"
#include "game/tournament/CameraShake.h"
#include "game/tournament/KegTossingController.h"

namespace {

constexpr glm::vec3 kRestPosition{0.0f, 0.1f, 0.0f};
// Over a one-second successful flight the keg turns 200 degrees, over a failed one of 0.6 seconds
// 120.
constexpr float kSpinDegreesPerSecond = -200.0f;
// A failed keg is knocked back towards its thrower as it drops.
constexpr glm::vec3 kFailImpulse{0.0f, 0.0f, -2.5f};

void SetKinematic(engine::GameObject* keg, bool kinematic) {
    if (auto* body = keg->GetComponent<engine::Rigidbody>()) body->isKinematic = kinematic;
}

}  // namespace

std::string_view NameOf(AnimKegTossing anim) {
    switch (anim) {
        case AnimKegTossing::Ready:
            return "Ready";
        case AnimKegTossing::Throw:
            return "Throw";
        case AnimKegTossing::Idle:
            return "Idle";
        case AnimKegTossing::Win:
            return "Win";
        case AnimKegTossing::Lose:
            return "Lose";
    }
    // Reached by a value outside the enum, such as a cast integer.
    return "Ready";
}

void ThrowKeg::Start() {
    // Remembered before the first throw, because Throw clears the parent and ResetThrow needs it
    // again.
    holder_ = objKeg ? objKeg->transform()->parent() : nullptr;
    isHand = true;
    ChangeAnim(AnimKegTossing::Ready);
    if (!objKeg) return;
    SetKinematic(objKeg, true);
    objKeg->transform()->localPosition = kRestPosition;
}

void ThrowKeg::Update() {
    // The keg follows the hand between the trigger and the release; in Ready it stays at rest
    // under its holder.
    if (!isHand || currentAnim != AnimKegTossing::Throw || !objKeg || !targetFollow) return;
    engine::Transform* keg = objKeg->transform();
    keg->SetRotation(targetFollow->rotation());
    keg->SetPosition(targetFollow->position());
}

void ThrowKeg::ChangeAnim(AnimKegTossing nameAnim) {
    currentAnim = nameAnim;
    if (anim) anim->SetTrigger(std::string(NameOf(nameAnim)));
}

void ThrowKeg::OnThrowKeg(bool _isWin) {
    // Set before the trigger fires, since Throw reads it at the release to choose path and length.
    isWin = _isWin;
    ChangeAnim(AnimKegTossing::Throw);
}

void ThrowKeg::Throw() {
    if (!objKeg) return;
    engine::Transform* keg = objKeg->transform();
    // The keg's hand motion stops.
    engine::Tweens::Kill(keg);
    // Stops Update from writing the hand's place over the flight.
    isHand = false;
    // The keg leaves the hand for good: it flies and lands in the world.
    keg->SetParent(nullptr, true);
    // From the hand, through the points of this kind of throw.
    std::vector<glm::vec3> path{targetFollow ? targetFollow->position() : keg->position()};
    // A win flies hand, point 1, point 3; a failure hand, point 2. Missing entries are skipped, so
    // with three points a win ends at point 1.
    for (std::size_t i : isWin ? std::vector<std::size_t>{1, 3} : std::vector<std::size_t>{2})
        if (i < listPoints.size() && listPoints[i])
            path.push_back(listPoints[i]->transform()->position());
    // Fly the path, spinning.
    engine::Tween flight =
        isWin ? engine::DoPath(keg, path, kSuccessFlight, engine::PathType::CatmullRom, 10)
              : engine::DoPath(keg, path, kFailFlight, engine::PathType::Linear, 10);
    if (curve.keys().empty())
        flight.SetEase(engine::Ease::Linear);
    else
        flight.SetEase(curve);
    flight.OnUpdate([keg] {
        keg->localRotation =
            keg->localRotation *
            glm::angleAxis(glm::radians(kSpinDegreesPerSecond * engine::Time::deltaTime),
                           glm::vec3(1.0f, 0.0f, 0.0f));
    });
    // Then it lands.
    flight.OnComplete([this] { Land(); });
}

void ThrowKeg::Land() {
    Invoke(&ThrowKeg::EndThrow, kReportDelay);
    // Physics has to own the body before the impulse below, as a kinematic one does not react to
    // forces.
    SetKinematic(objKeg, false);
    if (EffectManager::instance) EffectManager::instance->SpawnFx(1, objKeg->transform(), nullptr);
    if (isWin) {
        if (cameraShake) cameraShake->Shake(kLandingShake);
        return;
    }
    if (auto* body = objKeg->GetComponent<engine::Rigidbody>())
        body->AddForce(kFailImpulse, engine::ForceMode::Impulse);
}

void ThrowKeg::ResetThrow() {
    isHand = true;
    if (!objKeg) return;
    SetKinematic(objKeg, true);
    engine::Transform* keg = objKeg->transform();
    if (holder_) keg->SetParent(holder_, false);
    // Set after the parent changes, because the local pose is measured from the holder.
    keg->localPosition = kRestPosition;
    keg->SetLocalEulerAngles(glm::vec3(0.0f));
}

void ThrowKeg::EndThrow() {
    // Both sides get here after landing, but one report per exchange is enough to move the match
    // on.
    if (isPlayer && KegTossingController::instance) KegTossingController::instance->EndThrow();
}

void EventAnimKegTossing::Throw() {
    if (throwKeg) throwKeg->Throw();
}

void EventAnimKegTossing::OnAnimationEvent(std::string_view function) {
    if (function == "Throw") Throw();
}
