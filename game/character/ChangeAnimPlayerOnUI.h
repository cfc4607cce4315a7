#pragma once

#include <any>

#include "engine/core/Component.h"
#include "game/core/Listeners.h"

namespace engine {
class Animator;
}

// Plays the idle, sad and happy poses of the character shown in a popup.
class ChangeAnimPlayerOnUI : public engine::Component {
public:
    engine::Animator* anim = nullptr;
    int idIdle = 0;  // the next idle variant

    void OnChangeAnimCharUi(const std::any& obj);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static constexpr Listen<ChangeAnimPlayerOnUI> kListens[] = {
        {EventID::OnChangeAnimCharUi, &ChangeAnimPlayerOnUI::OnChangeAnimCharUi},
    };
};

// Marks a character; it has no behaviour.
class BaseCharacter : public engine::Component {};
