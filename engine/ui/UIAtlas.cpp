#include "engine/ui/UIAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/ImageScale.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;  // where the next slot starts
};

// A sprite on the page, by its page pixels, so its uv follows the height.
struct PagePlace {
    std::weak_ptr<Sprite> sprite;
    glm::ivec4 rect{0};
};

struct AtlasState {
    TextureRef texture;
    std::uint64_t generation = 0;
    std::filesystem::path page;  // empty: no page
    glm::ivec2 shipped{0};       // the page's size in its file
    // The page as drawn: the shipped page shrunk to the screen's scale, so
    // that a sprite at its layout size is drawn texel for pixel.
    glm::vec2 scale{1.0f};
    glm::ivec2 pageSize{0};  // texels of sprite art at the top left, above the text rows
    // The page's file could not be read again: it is not tried every frame
    // (the page stays at its last scale and the text rows do not grow).
    bool lost = false;
    int textRows = UIAtlas::kTextRows;
    std::vector<PagePlace> placed;
    std::vector<Shelf> shelves;
    int textUsed = 0;  // text rows taken by shelves
    // The text rows the images that found no room would have needed, of
    // those that would fit in the tallest texture (0: none).
    int missed = 0;
    glm::vec2 white{0.0f};
    std::uint64_t epoch = 1;
};

AtlasState& State() {
    static AtlasState state;
    return state;
}

// A text-row slot holds its image with a border of one texel all round,
// which is as far as bilinear filtering reads past the image's edge (the
// rows have no mip levels to keep apart), and its size is rounded up to a
// few texels, so that glyphs of near sizes make slots of one height.
constexpr int kSlotBorder = 1;
constexpr int kSlotStep = 4;
// How much taller than a slot a shelf that takes it may be.
constexpr int kShelfSlack = 2 * kSlotStep;

int OnGrid(int v) {
    return (v + UIAtlas::kGrid - 1) / UIAtlas::kGrid * UIAtlas::kGrid;
}

int SlotSize(int v) {
    return (v + 2 * kSlotBorder + kSlotStep - 1) / kSlotStep * kSlotStep;
}

// A slot's top-left in the text rows for a slot of that size, or false.
bool Allocate(AtlasState& s, int slotWidth, int slotHeight, int& x, int& y) {
    const int width = s.texture->width;
    // A slot goes on the shortest shelf with room that is at most a little
    // taller than it, so glyphs of neighbouring sizes share shelves.
    Shelf* best = nullptr;
    for (Shelf& shelf : s.shelves) {
        if (shelf.height < slotHeight || shelf.height > slotHeight + kShelfSlack ||
            shelf.x + slotWidth > width)
            continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (best) {
        x = best->x;
        y = s.pageSize.y + best->y;
        best->x += slotWidth;
        return true;
    }
    if (s.textUsed + slotHeight > s.textRows || slotWidth > width) {
        if (slotWidth <= width && slotHeight <= UIAtlas::kMaxHeight - s.pageSize.y)
            s.missed = std::max(s.missed, s.textUsed + slotHeight);
        return false;
    }
    s.shelves.push_back({s.textUsed, slotHeight, slotWidth});
    x = 0;
    y = s.pageSize.y + s.textUsed;
    s.textUsed += slotHeight;
    return true;
}

// Where a rectangle of the texture's own pixels sits in uv.
glm::vec4 TexelUv(const AtlasState& s, float x, float y, float width, float height) {
    const glm::vec2 size(static_cast<float>(s.texture->width),
                         static_cast<float>(s.texture->height));
    return {x / size.x, y / size.y, width / size.x, height / size.y};
}

// A slot: the image with a see-through border all round.
bool PlaceImage(AtlasState& s, int width, int height, const std::uint8_t* rgba, bool opaqueBorder,
                glm::vec4& uvRect) {
    const int g = kSlotBorder;
    const int slotWidth = SlotSize(width), slotHeight = SlotSize(height);
    int x = 0, y = 0;
    if (!Allocate(s, slotWidth, slotHeight, x, y)) return false;
    // White see-through texels, so filtering at a glyph's edge fades its
    // colour out instead of pulling in black.
    const std::uint8_t border = opaqueBorder ? 255 : 0;
    std::vector<std::uint8_t> slot(static_cast<std::size_t>(slotWidth) * slotHeight * 4, 255);
    for (std::size_t i = 3; i < slot.size(); i += 4) slot[i] = border;
    for (int row = 0; row < height; ++row)
        std::copy(rgba + static_cast<std::size_t>(row) * width * 4,
                  rgba + static_cast<std::size_t>(row + 1) * width * 4,
                  slot.begin() + (static_cast<std::ptrdiff_t>(row + g) * slotWidth + g) * 4);
    Renderer::Current().UpdateTextureRegion(*s.texture, 0, x, y, slotWidth, slotHeight,
                                            slot.data());
    uvRect = TexelUv(s, static_cast<float>(x + g), static_cast<float>(y + g),
                     static_cast<float>(width), static_cast<float>(height));
    return true;
}

void StartText(AtlasState& s) {
    s.shelves.clear();
    s.textUsed = 0;
    s.missed = 0;
    ++s.epoch;
    // The white block comes first, so plain rectangles always have it.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glm::vec4 uv(0.0f);
    PlaceImage(s, 1, 1, white, true, uv);
    s.white = glm::vec2(uv.x + uv.z * 0.5f, uv.y + uv.w * 0.5f);
}

// How the texture is laid out for a canvas scale: the page shrunk to that
// scale, in a texture at least as wide as the text rows want to be. Text
// rows wider than the default are not needed, and narrower ones would grow
// tall for the same glyphs.
struct Shape {
    glm::ivec2 page{0};
    int width = UIAtlas::kDefaultWidth;
};

Shape ShapeFor(glm::ivec2 shipped, float canvasScale) {
    const float scale = UIAtlas::PageScaleFor(canvasScale);
    Shape shape;
    if (shipped.x > 0 && shipped.y > 0)
        shape.page = glm::max(glm::ivec2(glm::round(glm::vec2(shipped) * scale)), glm::ivec2(1));
    const int textWidth = OnGrid(static_cast<int>(std::ceil(UIAtlas::kDefaultWidth * scale)));
    shape.width = std::max(shape.page.x, textWidth);
    return shape;
}

// The page (shrunk from its shipped pixels to the shape's) or none (`rgba`
// empty), with `rows` empty text rows below it: a new texture, or the same
// one remade, so that every sprite's texture stays valid.
void Make(AtlasState& s, const std::uint8_t* rgba, const Shape& shape, int rows, bool fresh) {
    const glm::ivec2 page = rgba ? shape.page : glm::ivec2(0);
    const int width = shape.width, total = page.y + rows;
    // White see-through around the page and in the text rows, as the
    // slots' own borders are.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * total * 4, 255);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    if (rgba)
        ShrinkImage(s.shipped.x, s.shipped.y, rgba, page.x, page.y, pixels.data(),
                    static_cast<std::size_t>(width) * 4);
    Renderer& renderer = Renderer::Current();
    // Everything on it is drawn near its own size, so it keeps one level and
    // is read with plain bilinear filtering.
    if (fresh)
        s.texture = renderer.CreateTexture(width, total, pixels.data(), "interface atlas",
                                           TextureSampling::Exact);
    else
        renderer.UpdateTexture(*s.texture, width, total, pixels.data());
    s.generation = Renderer::generation();
    s.scale = rgba ? glm::vec2(page) / glm::vec2(s.shipped) : glm::vec2(1.0f);
    s.pageSize = page;
    s.textRows = rows;
    StartText(s);
    std::erase_if(s.placed, [](const PagePlace& p) { return p.sprite.expired(); });
    for (const PagePlace& p : s.placed)
        p.sprite.lock()->uvRect = UIAtlas::PageUv(p.rect.x, p.rect.y, p.rect.z, p.rect.w);
}

int RowsWithin(int pageHeight, int rows) {
    return std::min(OnGrid(std::max(rows, UIAtlas::kTextRows)),
                    (UIAtlas::kMaxHeight - pageHeight) / UIAtlas::kGrid * UIAtlas::kGrid);
}

// Text rows enough for a canvas at that scale on a texture that wide: the
// area of TextRowsFor's rows on one of the default width.
int TextRowsAt(int width, float canvasScale) {
    const double rows = static_cast<double>(UIAtlas::TextRowsFor(canvasScale)) *
                        UIAtlas::kDefaultWidth / std::max(width, 1);
    return OnGrid(static_cast<int>(std::ceil(rows)));
}

// Reads the page again (it is not kept in memory) and remakes the texture
// in that shape over `rows` text rows; false when the file no longer holds
// a page of the size it had.
bool Reread(AtlasState& s, const Shape& shape, int rows) {
    if (s.lost) return false;
    bool same = false;
    Renderer::ReadImage(s.page, [&](int width, int height, const std::uint8_t* rgba) {
        same = glm::ivec2(width, height) == s.shipped;
        if (same) Make(s, rgba, shape, RowsWithin(shape.page.y, rows), false);
    });
    s.lost = !same;
    return same;
}

}  // namespace

bool UIAtlas::Install(const std::filesystem::path& page, float canvasScale) {
    AtlasState& s = State();
    s.placed.clear();
    const bool read =
        Renderer::ReadImage(page, [&](int width, int height, const std::uint8_t* rgba) {
            s.shipped = {width, height};
            const Shape shape = ShapeFor(s.shipped, canvasScale);
            const int rows = TextRowsAt(shape.width, canvasScale);
            Make(s, rgba, shape, RowsWithin(shape.page.y, rows), true);
        });
    s.page = read ? page : std::filesystem::path();
    s.lost = false;
    return read;
}

const TextureRef& UIAtlas::Texture() {
    AtlasState& s = State();
    if (!s.texture || s.generation != Renderer::generation()) {
        s.page.clear();
        s.placed.clear();
        s.shipped = glm::ivec2(0);
        Make(s, nullptr, Shape{}, s.textRows, true);
    }
    return s.texture;
}

float UIAtlas::PageScaleFor(float canvasScale) {
    return std::isfinite(canvasScale) ? std::clamp(canvasScale, kMinPageScale, 1.0f) : 1.0f;
}

glm::vec2 UIAtlas::pageScale() {
    Texture();
    return State().scale;
}

void UIAtlas::Fit(float canvasScale) {
    Texture();
    AtlasState& s = State();
    // A frame without a canvas says nothing about the screen's scale.
    if (!(canvasScale > 0.0f)) return;
    if (!s.page.empty()) {
        const Shape shape = ShapeFor(s.shipped, canvasScale);
        if (shape.page != s.pageSize || shape.width != s.texture->width) {
            Reread(s, shape, TextRowsAt(shape.width, canvasScale));
            return;
        }
    }
    ReserveTextRows(TextRowsAt(s.texture->width, canvasScale));
}

void UIAtlas::PlaceOnPage(const std::shared_ptr<Sprite>& sprite, int x, int y, int width,
                          int height) {
    Texture();
    sprite->uvRect = PageUv(x, y, width, height);
    State().placed.push_back({sprite, {x, y, width, height}});
}

int UIAtlas::TextRowsFor(float canvasScale) {
    return OnGrid(static_cast<int>(std::ceil(kTextRowsPerScale * std::max(canvasScale, 0.0f))));
}

int UIAtlas::textRows() {
    Texture();
    return State().textRows;
}

bool UIAtlas::GrowText() {
    Texture();
    const AtlasState& s = State();
    const int rows = std::max(s.textRows * 3 / 2, s.missed);
    return s.missed > 0 && RowsWithin(s.pageSize.y, rows) >= s.missed && ReserveTextRows(rows);
}

bool UIAtlas::TextMissedRoom() {
    Texture();
    return State().missed > 0;
}

bool UIAtlas::ReserveTextRows(int rows) {
    Texture();
    AtlasState& s = State();
    rows = RowsWithin(s.pageSize.y, rows);
    if (rows <= s.textRows) return false;
    const Shape shape{s.pageSize, s.texture->width};
    if (s.page.empty()) {
        Make(s, nullptr, shape, rows, false);
        return true;
    }
    return Reread(s, shape, rows);
}

glm::vec4 UIAtlas::PageUv(int x, int y, int width, int height) {
    Texture();
    const AtlasState& s = State();
    return TexelUv(s, static_cast<float>(x) * s.scale.x, static_cast<float>(y) * s.scale.y,
                   static_cast<float>(width) * s.scale.x, static_cast<float>(height) * s.scale.y);
}

glm::vec2 UIAtlas::WhiteUv() {
    Texture();
    return State().white;
}

bool UIAtlas::AddImage(int width, int height, const std::uint8_t* rgba, glm::vec4& uvRect) {
    Texture();
    return PlaceImage(State(), width, height, rgba, false, uvRect);
}

void UIAtlas::ResetText() {
    Texture();
    StartText(State());
}

std::uint64_t UIAtlas::epoch() {
    Texture();
    return State().epoch;
}

void UIAtlas::Clear() {
    AtlasState& s = State();
    s.texture.reset();
    s.page.clear();
    s.placed.clear();
    s.textRows = UIAtlas::kTextRows;
    s.shelves.clear();
    s.textUsed = 0;
    s.missed = 0;
    ++s.epoch;
}

}  // namespace engine
