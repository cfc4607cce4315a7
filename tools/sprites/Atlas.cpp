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

    // A skyline per page: each slot goes where its top ends lowest (then
    // leftmost), resting on the slots below it.
    struct Segment {
        int x, y, width;
    };
    std::vector<std::vector<Segment>> skylines;
    std::vector<int> used;  // rows used per page
    auto place = [&](std::vector<Segment>& sky, int w, int h, int& outX, int& outY) {
        int bestTop = kAtlasMaxPageHeight + 1;
        for (const Segment& start : sky) {
            const int x = start.x;
            if (x + w > kAtlasPageWidth) break;
            int y = 0;
            for (const Segment& s : sky)
                if (s.x < x + w && s.x + s.width > x) y = std::max(y, s.y);
            if (y + h < bestTop) {
                bestTop = y + h;
                outX = x;
                outY = y;
            }
        }
        if (bestTop > kAtlasMaxPageHeight) return false;
        // The slot's top replaces the skyline under it.
        std::vector<Segment> next;
        for (const Segment& s : sky) {
            if (s.x + s.width <= outX || s.x >= outX + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < outX) next.push_back({s.x, s.y, outX - s.x});
            if (s.x + s.width > outX + w) next.push_back({outX + w, s.y, s.x + s.width - outX - w});
        }
        next.push_back({outX, outY + h, w});
        std::sort(next.begin(), next.end(),
                  [](const Segment& a, const Segment& b) { return a.x < b.x; });
        sky.clear();
        for (const Segment& s : next) {
            if (!sky.empty() && sky.back().y == s.y)
                sky.back().width += s.width;
            else
                sky.push_back(s);
        }
        return true;
    };
    for (size_t i : order) {
        const int w = SlotSize(list[i].canvas.Width()), h = SlotSize(list[i].canvas.Height());
        int x = 0, y = 0;
        size_t page = 0;
        for (;; ++page) {
            if (page == skylines.size()) {
                skylines.push_back({{0, 0, kAtlasPageWidth}});
                used.push_back(0);
            }
            if (place(skylines[page], w, h, x, y)) break;
        }
        atlas.places[i] = {static_cast<int>(page), x + kAtlasAlign, y + kAtlasAlign};
        used[page] = std::max(used[page], y + h);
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
