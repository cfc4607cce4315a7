#pragma once

// The character that stands on the tournament popups, filmed by a camera of
// its own into a picture that the popups show.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class BaseUI;
namespace engine {
class Camera;
}

// The layer of the popup character, its camera and its light. The scene
// cameras leave it out: they would draw the character far off stage and,
// worse, take its light (made first, with no shadows) for the scene's.
inline constexpr int kPopupCharacterLayer = 20;
inline constexpr std::uint32_t kSceneLayers = ~(1u << kPopupCharacterLayer);

struct PopupCharacter {
    engine::SpriteRef picture;  // none when the character model cannot be read
    engine::Camera* camera = nullptr;

    // Shows the picture on `spot`, a rectangle of the popup's layout. The
    // camera films only while a popup it stands on is shown.
    void StandOn(engine::GameObject* spot, BaseUI* popup) const;
};

PopupCharacter BuildPopupCharacter();
