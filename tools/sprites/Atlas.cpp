#include "tools/sprites/Atlas.h"

#include <algorithm>

namespace sprites {
namespace {

int AlignUp(int v) {
    return (v + kAtlasAlign - 1) / kAtlasAlign * kAtlasAlign;
}

// The slot a sprite needs: its pixels with a copied edge all round, rounded out to the grid.
int SlotSize(int pixels) {
    return AlignUp(pixels + 2 * kAtlasAlign);
}

// Copies the sprite into the page with its top-left pixel at (x, y), and its edge pixels
// outwards over the rest of its slot.
void Place(AtlasPage& page, const std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
    const int slotWidth = SlotSize(width), slotHeight = SlotSize(height);
    for (int sy = 0; sy < slotHeight; ++sy) {
        const int srcY = std::clamp(sy - kAtlasAlign, 0, height - 1);
        for (int sx = 0; sx < slotWidth; ++sx) {
            const int srcX = std::clamp(sx - kAtlasAlign, 0, width - 1);
            const uint8_t* from = &rgba[(static_cast<size_t>(srcY) * width + srcX) * 4];
            uint8_t* to = &page.rgba[(static_cast<size_t>(y - kAtlasAlign + sy) * page.width +
                                      (x - kAtlasAlign + sx)) *
                                     4];
            std::copy(from, from + 4, to);
        }
    }
}

}  // namespace

Atlas PackAtlas(const SpriteList& list) {
    Atlas atlas;
    atlas.places.assign(list.size(), {-1, 0, 0});
    std::vector<size_t> order;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].tiled) order.push_back(i);
    // Tallest first, then widest, then by name, so the same set always packs the same way.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Canvas &ca = list[a].canvas, &cb = list[b].canvas;
        if (ca.Height() != cb.Height()) return ca.Height() > cb.Height();
        if (ca.Width() != cb.Width()) return ca.Width() > cb.Width();
        return list[a].name < list[b].name;
    });

    // Shelves: a row of slots as tall as its first (tallest) slot.
    int page = 0, shelfY = 0, shelfHeight = 0, x = 0;
    std::vector<int> used(1, 0);  // rows used per page
    for (size_t i : order) {
        const int w = SlotSize(list[i].canvas.Width()), h = SlotSize(list[i].canvas.Height());
        if (x + w > kAtlasPageWidth) {
            shelfY += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        if (shelfY + h > kAtlasMaxPageHeight) {
            ++page;
            used.push_back(0);
            shelfY = 0;
            x = 0;
            shelfHeight = 0;
        }
        atlas.places[i] = {page, x + kAtlasAlign, shelfY + kAtlasAlign};
        x += w;
        shelfHeight = std::max(shelfHeight, h);
        used[static_cast<size_t>(page)] = shelfY + shelfHeight;
    }

    for (int rows : used) {
        AtlasPage p;
        p.width = kAtlasPageWidth;
        p.height = std::max(rows, kAtlasAlign);
        p.rgba.assign(static_cast<size_t>(p.width) * p.height * 4, 0);
        atlas.pages.push_back(std::move(p));
    }
    for (size_t i : order) {
        const AtlasPlace& at = atlas.places[i];
        const Canvas& c = list[i].canvas;
        Place(atlas.pages[static_cast<size_t>(at.page)], c.ToRgba8(), c.Width(), c.Height(), at.x,
              at.y);
    }
    return atlas;
}

}  // namespace sprites
