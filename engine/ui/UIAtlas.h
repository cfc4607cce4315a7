#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

// The interface's one texture, so that a frame's sprites, labels and plain
// rectangles go out in a handful of draws: the first page of the sprite
// atlas on top, and below it rows that take the glyphs of the labels as they
// are first drawn, and a white block that plain rectangles are drawn from.
// Every image sits in a slot on the atlas grid with a border of its own edge
// (kAtlasMipLevels), so the page's mip levels never mix two images.
class UIAtlas {
public:
    static constexpr int kGrid = 1 << kAtlasMipLevels;
    static constexpr int kTextRows = 384;
    static constexpr int kDefaultWidth = 2048;

    // Makes the texture from an atlas page (straight RGBA, top row first;
    // its width and height on the grid), with the text rows below it.
    static void Install(int width, int height, const std::uint8_t* rgba);
    // The texture, made with empty text rows only if no page was installed
    // for the current renderer.
    static const TextureRef& Texture();
    // Where a page pixel rectangle (top-left origin) sits in uv.
    static glm::vec4 PageUv(int x, int y, int width, int height);
    // A point inside the white block.
    static glm::vec2 WhiteUv();

    // Places an image (straight RGBA, top row first; its edge should be
    // see-through) in the text rows and gives its uv rectangle; false when
    // the rows are full.
    static bool AddImage(int width, int height, const std::uint8_t* rgba, glm::vec4& uvRect);
    // Empties the text rows; what was placed there before is gone, which
    // `epoch` tells.
    static void ResetText();
    static std::uint64_t epoch();
    // Drops the texture.
    static void Clear();
};

}  // namespace engine
