#pragma once

// Packs the interface sprites onto a few large pages, so that the interface draws from one
// texture instead of one texture per sprite.

#include <cstdint>
#include <vector>

#include "tools/sprites/Sprites.h"

namespace sprites {

// Every sprite sits in a slot that starts and ends on a multiple of kAtlasAlign pixels, with
// kAtlasAlign pixels of its own edge copied outwards all round. Mip level k of the page (k up
// to kAtlasMipLevels) then averages only pixels of one slot, and its bilinear taps at a
// sprite's edge read that sprite's own copied edge, as a texture of its own clamped at the
// edge would: no sprite bleeds into its neighbour when drawn small.
inline constexpr int kAtlasMipLevels = 3;
inline constexpr int kAtlasAlign = 1 << kAtlasMipLevels;
inline constexpr int kAtlasPageWidth = 2048;
inline constexpr int kAtlasMaxPageHeight = 2048;

struct AtlasPlace {
    int page = 0;
    int x = 0;  // the sprite's own pixels, top-left origin
    int y = 0;
};

struct AtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, top row first
};

struct Atlas {
    std::vector<AtlasPage> pages;
    // One per sprite of the list, in its order; page -1 for a sprite left out of the atlas
    // (a texture of its own).
    std::vector<AtlasPlace> places;
};

// Sprites that are `tiled` keep their own texture; the rest are packed tallest first in shelves.
Atlas PackAtlas(const SpriteList& list);

}  // namespace sprites
