// make_sprites <outdir> [--contact-sheet]
// Renders the game's 2D art onto atlas pages (atlas_0.png, ...) plus manifest.json, which tells the
// UI where each sprite sits, its size and 9-slice borders. A tiled sprite is a PNG of its own.
// Output is the same on every run. --contact-sheet also writes contact_sheet.png with every sprite
// on one page, for looking the set over.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <stb_image_write.h>

#include "tools/sprites/Atlas.h"
#include "tools/sprites/Sprites.h"

namespace {

using namespace sprites;

// Text is baked into the sprites from this file, so a different font changes the art.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

SpriteList MakeAll(const Font& font) {
    // The groups share nothing but the read-only font, so two of them run on a second core.
    auto icons = std::async(std::launch::async, [&font] {
        // The task fills a list of its own, so no lock is needed. `font` is captured by reference
        // and outlives the task, because the result is collected before MakeAll returns.
        SpriteList list;
        AddIcons(list, font);
        AddRankBadges(list);
        return list;
    });
    SpriteList all;
    AddWidgets(all, font);
    AddScreens(all, font);
    // Waits for the task and passes on an exception thrown in it. Appending its sprites after the
    // others, whichever thread finishes first, keeps the order the same on every run.
    SpriteList rest = icons.get();
    for (Sprite& s : rest) all.push_back(std::move(s));
    return all;
}

// Used both for writing the pages and for naming them in the manifest, so the two can't drift
// apart.
std::string PageFile(size_t page) {
    return "atlas_" + std::to_string(page) + ".png";
}

// No pixel of it lets anything under it show.
bool Opaque(const Canvas& canvas) {
    // Four bytes per pixel with alpha last, hence the start at 3 and the step of 4.
    const std::vector<uint8_t> rgba = canvas.ToRgba8();
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// Writes the JSON by hand. `list` and `atlas.places` are matched by index, so the list must not be
// reordered after packing. Names go out unescaped and therefore must not contain quotes or
// backslashes.
bool WriteManifest(const SpriteList& list, const Atlas& atlas, const std::filesystem::path& path) {
    std::ofstream out(path);
    out << "{\n  \"referenceWidth\": 1080,\n  \"alpha\": \"straight\",\n";
    out << "  \"atlas\": {\"mipLevels\": " << kAtlasMipLevels << ", \"pages\": [";
    for (size_t p = 0; p < atlas.pages.size(); ++p)
        out << (p ? ", " : "") << "\"" << PageFile(p) << "\"";
    out << "]},\n  \"sprites\": {\n";
    for (size_t i = 0; i < list.size(); ++i) {
        const Sprite& s = list[i];
        const AtlasPlace& at = atlas.places[i];
        out << "    \"" << s.name << "\": {";
        // A negative page marks a sprite that has its own PNG; main writes that file under the
        // same name.
        if (at.page < 0)
            out << "\"file\": \"" << s.name << ".png\"";
        else
            out << "\"page\": " << at.page << ", \"x\": " << at.x << ", \"y\": " << at.y;
        out << ", \"width\": " << s.canvas.Width() << ", \"height\": " << s.canvas.Height()
            << ", \"border\": {\"left\": " << s.border.left << ", \"top\": " << s.border.top
            << ", \"right\": " << s.border.right << ", \"bottom\": " << s.border.bottom
            << "}, \"tintable\": " << (s.tintable ? "true" : "false")
            << ", \"opaque\": " << (Opaque(s.canvas) ? "true" : "false") << "}"
            << (i + 1 < list.size() ? "," : "") << "\n";
    }
    out << "  }\n}\n";
    // A stream that failed to open stays in the failed state, so that case is reported here too.
    return static_cast<bool>(out);
}

// Every sprite on a checkerboard with its name under it, in rows.
Canvas ContactSheet(const SpriteList& list, const Font& font) {
    const int sheetWidth = 1600;
    const int gap = 16;
    const int labelHeight = 22;
    struct Place {
        int x, y;
    };
    // Positions are worked out in a first pass, since the height of the sheet isn't known until
    // the last row is full.
    std::vector<Place> places;
    int x = gap, y = gap, rowHeight = 0;
    for (const Sprite& s : list) {
        int w = s.canvas.Width();
        int h = s.canvas.Height() + labelHeight;
        // The second condition stops a sprite wider than the sheet from starting a new row when it
        // is already first in one.
        if (x + w + gap > sheetWidth && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        // A slot is at least 120 wide to give small sprites room for their name: a 64 pixel circle
        // moves x on by 136.
        x += std::max(w, 120) + gap;
        rowHeight = std::max(rowHeight, h);
    }
    Canvas sheet(sheetWidth, y + rowHeight + gap);
    // A distance field in form only: negative counts as inside, so every other 16 pixel cell gets
    // the lighter colour over the plain fill.
    Sdf checker = [](vec2 p) {
        int cx = static_cast<int>(p.x) / 16;
        int cy = static_cast<int>(p.y) / 16;
        return ((cx + cy) % 2 == 0) ? -1.f : 1.f;
    };
    sheet.Fill(Box(sheet.Size() * 0.5f, sheet.Size() * 0.5f), Hex(0x9AA3B5));
    sheet.Fill(checker, Hex(0xB8C0CF));
    for (size_t i = 0; i < list.size(); ++i) {
        const Sprite& s = list[i];
        sheet.Blit(s.canvas, places[i].x, places[i].y);
        TextShape label = font.Layout(s.name, 15.f);
        // CenteredText wants a centre, so half the ink width is added to make the name start at
        // the sprite's left edge. Vertically it sits in the middle of the 22 pixel strip below.
        vec2 at(static_cast<float>(places[i].x) + (label.max.x - label.min.x) * 0.5f,
                static_cast<float>(places[i].y + s.canvas.Height() + labelHeight / 2));
        sheet.Fill(CenteredText(label, at, 0.5f), Hex(0x10142A));
    }
    return sheet;
}

}  // namespace

// Exit code 2 means wrong usage and 1 means that something couldn't be loaded or written.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--contact-sheet")) {
        std::fprintf(stderr, "usage: make_sprites <outdir> [--contact-sheet]\n");
        return 2;
    }
    std::filesystem::path outDir(argv[1]);
    std::error_code error;
    // A directory that already exists is not an error here.
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "make_sprites: cannot create %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    Font font(kFontPath);
    // Must be checked before drawing, because an unloaded font gives empty layouts instead of an
    // error and the labels would just be absent.
    if (!font.Loaded()) {
        std::fprintf(stderr, "make_sprites: cannot load font %s (install fonts-dejavu-core)\n",
                     kFontPath);
        return 1;
    }
    // Everything is drawn and packed before the old PNGs are deleted, so a missing font leaves the
    // previous set in place.
    SpriteList list = MakeAll(font);
    const Atlas atlas = PackAtlas(list);
    // A sprite file left from an older set would replace its place in the atlas.
    for (const auto& entry : std::filesystem::directory_iterator(outDir, error))
        if (entry.path().extension() == ".png") std::filesystem::remove(entry.path(), error);
    // The pages hold tightly packed RGBA rows, hence the stride of width * 4.
    for (size_t p = 0; p < atlas.pages.size(); ++p) {
        const AtlasPage& page = atlas.pages[p];
        const std::filesystem::path file = outDir / PageFile(p);
        if (!stbi_write_png(file.string().c_str(), page.width, page.height, 4, page.rgba.data(),
                            page.width * 4)) {
            std::fprintf(stderr, "make_sprites: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    for (size_t i = 0; i < list.size(); ++i) {
        // Sprites placed on a page were written with it above; the others each get a file of their
        // own.
        if (atlas.places[i].page >= 0) continue;
        std::filesystem::path file = outDir / (list[i].name + ".png");
        if (!list[i].canvas.SavePng(file.string())) {
            std::fprintf(stderr, "make_sprites: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    // Comes after the images, so a new manifest is written just when all the PNGs it names were
    // saved.
    if (!WriteManifest(list, atlas, outDir / "manifest.json")) {
        std::fprintf(stderr, "make_sprites: cannot write manifest.json\n");
        return 1;
    }
    // Three arguments can only mean --contact-sheet, as the check at the top rejected anything
    // else. The sheet isn't listed in the manifest.
    if (argc == 3 && !ContactSheet(list, font).SavePng((outDir / "contact_sheet.png").string())) {
        std::fprintf(stderr, "make_sprites: cannot write contact_sheet.png\n");
        return 1;
    }
    return 0;
}
