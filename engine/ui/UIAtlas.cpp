#include "engine/ui/UIAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/render/MipChain.h"

namespace engine {
namespace {

struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;  // where the next slot starts
};

struct AtlasState {
    TextureRef texture;
    std::uint64_t generation = 0;
    int pageHeight = 0;  // rows of sprite art above the text rows
    std::vector<Shelf> shelves;
    int textUsed = 0;  // text rows taken by shelves
    glm::vec2 white{0.0f};
    std::uint64_t epoch = 1;
};

AtlasState& State() {
    static AtlasState state;
    return state;
}

int OnGrid(int v) {
    return (v + UIAtlas::kGrid - 1) / UIAtlas::kGrid * UIAtlas::kGrid;
}

// A slot's top-left in the text rows for a slot of that size, or false.
bool Allocate(AtlasState& s, int slotWidth, int slotHeight, int& x, int& y) {
    const int width = s.texture->width;
    // Slots of one height share a shelf, so glyphs of a size pack tightly.
    for (Shelf& shelf : s.shelves) {
        if (shelf.height != slotHeight || shelf.x + slotWidth > width) continue;
        x = shelf.x;
        y = s.pageHeight + shelf.y;
        shelf.x += slotWidth;
        return true;
    }
    if (s.textUsed + slotHeight > UIAtlas::kTextRows || slotWidth > width) return false;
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
    ++s.epoch;
    // The white block comes first, so plain rectangles always have it.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glm::vec4 uv(0.0f);
    PlaceImage(s, 1, 1, white, true, uv);
    s.white = glm::vec2(uv.x + uv.z * 0.5f, uv.y + uv.w * 0.5f);
}

void Make(AtlasState& s, int width, int height, const std::uint8_t* rgba) {
    const int total = height + UIAtlas::kTextRows;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * total * 4, 255);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    if (rgba) std::copy(rgba, rgba + static_cast<std::size_t>(width) * height * 4, pixels.begin());
    s.texture = Renderer::Current().CreateTexture(width, total, pixels.data(), "interface atlas",
                                                  TextureSampling::Atlas);
    s.generation = Renderer::generation();
    s.pageHeight = height;
    StartText(s);
}

}  // namespace

void UIAtlas::Install(int width, int height, const std::uint8_t* rgba) {
    Make(State(), width, height, rgba);
}

const TextureRef& UIAtlas::Texture() {
    AtlasState& s = State();
    if (!s.texture || s.generation != Renderer::generation()) Make(s, kDefaultWidth, 0, nullptr);
    return s.texture;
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
    s.shelves.clear();
    s.textUsed = 0;
    ++s.epoch;
}

}  // namespace engine
