#pragma once

// The character that stands on the tournament popups, filmed by a camera of
// its own into a picture that the popups show.

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class BaseUI;
namespace engine {
class Camera;
}

struct PopupCharacter {
    engine::SpriteRef picture;  // none when the character model cannot be read
    engine::Camera* camera = nullptr;

    // Shows the picture on `spot`, a rectangle of the popup's layout. The
    // camera films only while a popup it stands on is shown.
    void StandOn(engine::GameObject* spot, BaseUI* popup) const;
};

PopupCharacter BuildPopupCharacter();
