#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

struct Sprite;

// The interface's one texture, so that a frame's sprites, labels and plain
// rectangles go out in a handful of draws: the first page of the sprite
// atlas on top, and below it rows that take the glyphs of the labels as they
// are first drawn, and a white block that plain rectangles are drawn from.
// The page ships at the reference canvas's scale; it is shrunk once to the
// screen's (with an area filter), so that sprites at their layout size are
// drawn texel for pixel with plain bilinear filtering and no mip chain. On
// the shipped page every sprite sits in a slot on the atlas grid with a
// border of copies of its own edge, which the shrunk page keeps at its
// scale, so filtering at a sprite's edge never reads its neighbour.
// Glyphs grow with the canvas, so the text rows are sized for the screen.
// When the rows grow or the screen's scale changes the texture keeps its
// handle and the page is read again from its file (it is not kept in
// memory), and the sprites placed on it get their uvs anew.
class UIAtlas {
public:
    static constexpr int kGrid = 1 << kAtlasMipLevels;
    static constexpr int kTextRows = 384;  // the fewest text rows
    // Text rows a frame's labels take on a canvas at scale 1, with room for
    // labels that change as the game goes on.
    static constexpr int kTextRowsPerScale = 512;
    // The tallest texture the rows grow to: what phones with OpenGL ES 3
    // take in practice (the standard only promises 2048).
    static constexpr int kMaxHeight = 4096;
    static constexpr int kDefaultWidth = 2048;
    // The page is never shrunk further than this, so its slots' borders
    // stay two texels wide.
    static constexpr float kMinPageScale = 0.25f;

    // Makes the texture from an atlas page file (its width and height on
    // the grid) for a canvas at that scale, with text rows for it below;
    // false when the file cannot be read.
    static bool Install(const std::filesystem::path& page, float canvasScale = 1.0f);
    // The scale the page is drawn at for a canvas at that scale: the
    // canvas's own, but never larger than the shipped page.
    static float PageScaleFor(float canvasScale);
    // Texels of the texture per pixel of the shipped page, per axis.
    static glm::vec2 pageScale();
    // Makes the texture right for the largest canvas of the frame at that
    // scale: the page at its scale and text rows enough for it.
    static void Fit(float canvasScale);
    // The texture, made with empty text rows only if no page was installed
    // for the current renderer.
    static const TextureRef& Texture();
    // Where a rectangle of the shipped page's pixels (top-left origin) sits
    // in uv, for the page's present scale and the texture's height.
    static glm::vec4 PageUv(int x, int y, int width, int height);
    // Gives a sprite on the page its uv rectangle, and keeps it right while
    // the texture grows.
    static void PlaceOnPage(const std::shared_ptr<Sprite>& sprite, int x, int y, int width,
                            int height);
    // Text rows enough for a canvas at that scale, on a texture of the
    // default width.
    static int TextRowsFor(float canvasScale);
    static int textRows();
    // Grows the text rows to at least `rows` (within kMaxHeight), emptying
    // them; false when they already hold that many or cannot grow.
    static bool ReserveTextRows(int rows);
    // Whether an image found no room since the text rows were emptied that
    // emptier or more rows could hold (not one wider than the texture).
    static bool TextMissedRoom();
    // Grows the text rows by half, or to what the images that found no room
    // since they were emptied needed, when that fits; false otherwise.
    static bool GrowText();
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
