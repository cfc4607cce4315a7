#include "engine/ui/UIAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/MipChain.h"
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
    int pageHeight = 0;          // rows of sprite art above the text rows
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

// How much taller than a slot a shelf that takes it may be.
constexpr int kShelfSlack = 2 * UIAtlas::kGrid;

int OnGrid(int v) {
    return (v + UIAtlas::kGrid - 1) / UIAtlas::kGrid * UIAtlas::kGrid;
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
        y = s.pageHeight + best->y;
        best->x += slotWidth;
        return true;
    }
    if (s.textUsed + slotHeight > s.textRows || slotWidth > width) {
        if (slotWidth <= width && slotHeight <= UIAtlas::kMaxHeight - s.pageHeight)
            s.missed = std::max(s.missed, s.textUsed + slotHeight);
        return false;
    }
    s.shelves.push_back({s.textUsed, slotHeight, slotWidth});
    x = 0;
    y = s.pageHeight + s.textUsed;
    s.textUsed += slotHeight;
    return true;
}

// Uploads a slot image and its mip levels at a slot position on the grid.
void UploadSlot(const AtlasState& s, int x, int y, int width, int height,
                const std::vector<std::uint8_t>& rgba) {
    Renderer& renderer = Renderer::Current();
    renderer.UpdateTextureRegion(*s.texture, 0, x, y, width, height, rgba.data());
    const std::vector<MipLevel> chain = BuildMipChain(width, height, rgba.data(), kAtlasMipLevels);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const int level = static_cast<int>(k + 1);
        renderer.UpdateTextureRegion(*s.texture, level, x >> level, y >> level, chain[k].width,
                                     chain[k].height, chain[k].rgba.data());
    }
}

// A slot: the image with a see-through border of one grid step all round.
bool PlaceImage(AtlasState& s, int width, int height, const std::uint8_t* rgba, bool opaqueBorder,
                glm::vec4& uvRect) {
    const int g = UIAtlas::kGrid;
    const int slotWidth = OnGrid(width + 2 * g), slotHeight = OnGrid(height + 2 * g);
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
    UploadSlot(s, x, y, slotWidth, slotHeight, slot);
    uvRect = UIAtlas::PageUv(x + g, y + g, width, height);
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

// The page (or none) with `rows` empty text rows below it: a new texture,
// or the same one made taller, so that every sprite's texture stays valid.
void Make(AtlasState& s, int width, int height, const std::uint8_t* rgba, int rows, bool fresh) {
    const int total = height + rows;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * total * 4, 255);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    if (rgba) std::copy(rgba, rgba + static_cast<std::size_t>(width) * height * 4, pixels.begin());
    Renderer& renderer = Renderer::Current();
    if (fresh)
        s.texture = renderer.CreateTexture(width, total, pixels.data(), "interface atlas",
                                           TextureSampling::Atlas);
    else
        renderer.UpdateTexture(*s.texture, width, total, pixels.data());
    s.generation = Renderer::generation();
    s.pageHeight = height;
    s.textRows = rows;
    StartText(s);
    std::erase_if(s.placed, [](const PagePlace& p) { return p.sprite.expired(); });
    for (const PagePlace& p : s.placed)
        p.sprite.lock()->uvRect = UIAtlas::PageUv(p.rect.x, p.rect.y, p.rect.z, p.rect.w);
}

int RowsWithin(const AtlasState& s, int rows) {
    return std::min(OnGrid(std::max(rows, UIAtlas::kTextRows)),
                    (UIAtlas::kMaxHeight - s.pageHeight) / UIAtlas::kGrid * UIAtlas::kGrid);
}

}  // namespace

bool UIAtlas::Install(const std::filesystem::path& page, int textRows) {
    AtlasState& s = State();
    s.placed.clear();
    const bool read =
        Renderer::ReadImage(page, [&](int width, int height, const std::uint8_t* rgba) {
            s.pageHeight = height;
            Make(s, width, height, rgba, RowsWithin(s, textRows), true);
        });
    s.page = read ? page : std::filesystem::path();
    return read;
}

const TextureRef& UIAtlas::Texture() {
    AtlasState& s = State();
    if (!s.texture || s.generation != Renderer::generation()) {
        s.page.clear();
        s.placed.clear();
        s.pageHeight = 0;
        Make(s, kDefaultWidth, 0, nullptr, s.textRows, true);
    }
    return s.texture;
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
    return s.missed > 0 && RowsWithin(s, rows) >= s.missed && ReserveTextRows(rows);
}

bool UIAtlas::TextMissedRoom() {
    Texture();
    return State().missed > 0;
}

bool UIAtlas::ReserveTextRows(int rows) {
    Texture();
    AtlasState& s = State();
    rows = RowsWithin(s, rows);
    if (rows <= s.textRows) return false;
    if (s.page.empty()) {
        Make(s, s.texture->width, 0, nullptr, rows, false);
        return true;
    }
    // The page is read again rather than kept: it is most of the texture.
    const int width = s.texture->width, height = s.pageHeight;
    bool same = false;
    Renderer::ReadImage(s.page, [&](int w, int h, const std::uint8_t* rgba) {
        same = w == width && h == height;
        if (same) Make(s, width, height, rgba, rows, false);
    });
    return same;
}

glm::vec4 UIAtlas::PageUv(int x, int y, int width, int height) {
    const TextureRef& t = Texture();
    const glm::vec2 size(static_cast<float>(t->width), static_cast<float>(t->height));
    return {static_cast<float>(x) / size.x, static_cast<float>(y) / size.y,
            static_cast<float>(width) / size.x, static_cast<float>(height) / size.y};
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
