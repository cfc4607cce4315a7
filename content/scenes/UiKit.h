#pragma once

// Builders for the interface pieces the scenes are made of, so a scene reads
// as a list of what is on screen and where.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace ui {

// Palette shared by every screen.
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.16f, 0.12f, 0.28f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
inline constexpr glm::vec4 kDim{0.05f, 0.03f, 0.12f, 0.62f};
inline constexpr glm::vec4 kShadow{0.10f, 0.05f, 0.22f, 0.85f};

// The smallest area a button takes a press in, in reference units: 48 dp,
// a thumb, on the narrowest phones (1080 units across 360 dp).
inline constexpr float kThumb = 144.0f;

// Anchors (and pivots) used across the screens.
inline constexpr glm::vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f}, kTop{0.5f, 1};

// A root canvas scaled from the 1080x1920 reference.
engine::GameObject* Canvas(const std::string& name, int sortingOrder);

// An empty rectangle anchored at `anchor` (pivot too), offset and sized in
// reference units.
engine::GameObject* Rect(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size);
// The same filling its parent (minus an inset).
engine::GameObject* Fill(const std::string& name, engine::Transform* parent, float inset = 0.0f);

engine::Image* Image(engine::GameObject* on, const std::string& sprite, glm::vec4 color = kWhite);
engine::Image* Sliced(engine::GameObject* on, const std::string& sprite, glm::vec4 color = kWhite,
                      float borderScale = 1.0f);
engine::Text* Label(engine::GameObject* on, const std::string& text, int size,
                    glm::vec4 color = kWhite,
                    engine::Text::HAlign align = engine::Text::HAlign::Center);

// Makes `o` a button with what every button has: a press area of at least
// a thumb around its `face` (its image, none for a bare object) and the pop
// when pressed.
engine::Button* MakeButton(engine::GameObject* o, engine::Image* face);
// A glossy button with a label; returns the Button.
engine::Button* Button(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, const std::string& sprite,
                       const std::string& text, int textSize = 56);

// A round icon button.
engine::Button* IconButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                           glm::vec2 position, float size, const std::string& icon);

}  // namespace ui
