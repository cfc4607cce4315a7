#pragma once

// The game's sprite set, one maker function per sprite, grouped by where the sprites are used.

#include <string>
#include <utility>
#include <vector>

#include "tools/sprites/Raster.h"
#include "tools/sprites/Text.h"

namespace sprites {

// 9-slice borders in pixels: the corners keep their size, the edges stretch along one axis and
// the middle along both. All zero for a sprite that is only ever drawn at its own size.
struct Border {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Sprite {
    Sprite(std::string spriteName, Canvas image, Border slices = {}, bool tint = false)
        : name(std::move(spriteName)), canvas(std::move(image)), border(slices), tintable(tint) {}

    std::string name;
    Canvas canvas;
    Border border;
    // Drawn white or light grey on purpose so that an image colour can tint it.
    bool tintable = false;
    // Repeated over 3D surfaces (its uvs run past 0..1), so it keeps a texture of its own
    // instead of a place in the interface atlas.
    bool tiled = false;
};

using SpriteList = std::vector<Sprite>;

void AddWidgets(SpriteList& out, const Font& font);  // panels, buttons, bars, toggles, stars
void AddIcons(SpriteList& out, const Font& font);    // HUD, stat, part and settings icons
void AddRankBadges(SpriteList& out);                 // rank_0 ... rank_7
void AddScreens(SpriteList& out, const Font& font);  // logo, backgrounds, timing bar

}  // namespace sprites
