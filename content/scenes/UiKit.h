#pragma once

// Builders for the interface pieces the screen files (content/ui/) are built
// from, and the canvases that hold them.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace ui {

// A label's colour, and the shadow of its outline, unless told otherwise.
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kShadow{0.10f, 0.05f, 0.22f, 0.85f};

// The smallest area a button takes a press in, in reference units: 48 dp,
// a thumb, on the narrowest phones (1080 units across 360 dp).
inline constexpr float kThumb = 144.0f;

// Where an object stands on its parent unless told otherwise.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};

// A root canvas scaled from the 1080x1920 reference.
engine::GameObject* Canvas(const std::string& name, int sortingOrder);
// Makes a root object (a screen file's, built alone) such a canvas.
void MakeCanvas(engine::GameObject* root, int sortingOrder);

// An empty rectangle anchored at `anchor` (pivot too), offset and sized in
// reference units.
engine::GameObject* Rect(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size);
// The same filling its parent (minus an inset).
engine::GameObject* Fill(const std::string& name, engine::Transform* parent, float inset = 0.0f);

engine::Image* Image(engine::GameObject* on, const std::string& sprite, glm::vec4 color = kWhite);
engine::Image* Sliced(engine::GameObject* on, const std::string& sprite, glm::vec4 color = kWhite);
engine::Text* Label(engine::GameObject* on, const std::string& text, int size,
                    glm::vec4 color = kWhite,
                    engine::Text::HAlign align = engine::Text::HAlign::Center);

// Makes `o` a button with what every button has: a press area of at least
// a thumb around its `face` (its image, none for a bare object) and the pop
// when pressed.
engine::Button* MakeButton(engine::GameObject* o, engine::Image* face);

}  // namespace ui
