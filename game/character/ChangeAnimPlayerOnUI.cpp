/*
 * Turns each status event into an animation on the Animator found in Start, listening only between
 * OnEnable and OnDisable.
 */
#include "game/character/ChangeAnimPlayerOnUI.h"

#include <string>

#include "engine/anim/Animator.h"
#include "game/core/EventDispatcher.h"

void ChangeAnimPlayerOnUI::Start() {
    anim = GetComponent<engine::Animator>();
}

void ChangeAnimPlayerOnUI::OnEnable() {
    RegisterListeners(this, kListens);
}

void ChangeAnimPlayerOnUI::OnDisable() {
    RemoveListeners(this, kListens);
}

void ChangeAnimPlayerOnUI::OnChangeAnimCharUi(const std::any& obj) {
    const auto* status = std::any_cast<StatusAnimPlayerOnUi>(&obj);
    // The pointer form of any_cast yields null for a payload of another type, so such an event is
    // ignored instead of throwing.
    if (!status || !anim) return;
    switch (*status) {
        case StatusAnimPlayerOnUi::Idle:
            // Successive idle requests alternate the two variants.
            anim->Play("Idle" + std::to_string(idIdle));
            // Runs 0, 1, 0, so Idle0 and Idle1 take turns.
            idIdle = idIdle + 1 == 2 ? 0 : idIdle + 1;
            break;
        case StatusAnimPlayerOnUi::Sad:
            anim->SetTrigger("Sad");
            break;
        case StatusAnimPlayerOnUi::Happy:
            anim->SetTrigger("Happy");
            break;
    }
}
