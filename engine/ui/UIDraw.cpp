#include "engine/ui/UIDraw.h"

#include <SDL2/SDL_ttf.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAtlas.h"

namespace engine {

// ---- sprites ----------------------------------------------------------------

namespace {
std::map<std::string, SpriteRef>& SpriteMap() {
    static std::map<std::string, SpriteRef> sprites;
    return sprites;
}

// A texture of the image file's size that holds no pixels: only the file's
// header is read.
TextureRef SizedTexture(const std::filesystem::path& file, TextureSampling sampling) {
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(file.string().c_str(), &width, &height, &channels)) {
        Log::Error("cannot load image " + file.string() + ": " + stbi_failure_reason());
        return nullptr;
    }
    return Renderer::Current().CreateTexture(width, height, nullptr, file.stem().string(),
                                             sampling);
}
}  // namespace

bool SpriteLibrary::LoadFolder(const std::filesystem::path& folder,
                               const std::filesystem::path& replacements, bool readPixels) {
    std::ifstream in(folder / "manifest.json");
    if (!in) {
        Log::Error("Cannot read the sprite manifest in " + folder.string());
        return false;
    }
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (manifest.is_discarded() || !manifest.contains("sprites")) {
        Log::Error("The sprite manifest in " + folder.string() + " is not valid");
        return false;
    }
    // "atlas": {"pages": [file, ...]}: the first page becomes the interface's
    // own texture, shared with the labels' glyphs; any further page is a
    // texture of its own.
    std::vector<TextureRef> pages;
    if (const auto atlas = manifest.find("atlas"); atlas != manifest.end() && atlas->is_object()) {
        for (const auto& page : atlas->value("pages", nlohmann::json::array())) {
            if (!page.is_string()) {
                pages.emplace_back();
                continue;
            }
            const std::filesystem::path file = folder / page.get<std::string>();
            if (!readPixels) {
                pages.push_back(SizedTexture(file, TextureSampling::Atlas));
                continue;
            }
            if (!pages.empty()) {
                pages.push_back(Renderer::Current().LoadTexture(file, TextureSampling::Atlas));
                continue;
            }
            // For the screen as a canvas with the usual reference sees it,
            // so the first frame seldom has to remake it.
            const glm::vec2 screen(Renderer::Current().DrawableSize());
            const bool read = UIAtlas::Install(file, CanvasScaler().ScaleFor(screen));
            pages.push_back(read ? UIAtlas::Texture() : nullptr);
        }
    }
    // "sprites": { name: {"page", "x", "y", "width", "height"} on a page, or
    // {"file"} of its own; "border": {"left", "top", "right", "bottom"} }
    for (const auto& [name, entry] : manifest["sprites"].items()) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        const int page = entry.value("page", -1);
        std::filesystem::path file = folder / entry.value("file", name + ".png");
        std::error_code error;
        const std::filesystem::path artists = replacements / (name + ".png");
        const bool replaced = !replacements.empty() && std::filesystem::exists(artists, error);
        if (replaced) file = artists;
        if (page < 0 || replaced) {
            sprite->texture = readPixels ? Renderer::Current().LoadTexture(file)
                                         : SizedTexture(file, TextureSampling::Mipmapped);
            if (!sprite->texture) continue;
            sprite->size = {static_cast<float>(sprite->texture->width),
                            static_cast<float>(sprite->texture->height)};
        } else {
            if (static_cast<std::size_t>(page) >= pages.size() || !pages[page]) {
                Log::Error("Sprite '" + name + "' is on atlas page " + std::to_string(page) +
                           ", which is missing");
                continue;
            }
            const int x = entry.value("x", 0), y = entry.value("y", 0);
            const int w = entry.value("width", 0), h = entry.value("height", 0);
            sprite->texture = pages[page];
            sprite->size = {static_cast<float>(w), static_cast<float>(h)};
            const glm::vec2 pageSize(pages[page]->width, pages[page]->height);
            if (page == 0 && readPixels)
                UIAtlas::PlaceOnPage(sprite, x, y, w, h);
            else
                sprite->uvRect =
                    glm::vec4(x / pageSize.x, y / pageSize.y, w / pageSize.x, h / pageSize.y);
        }
        // The generator knows which of its sprites have no see-through pixel;
        // an artist's replacement is taken to have some.
        sprite->opaque = !replaced && entry.value("opaque", false);
        if (const auto b = entry.find("border"); b != entry.end() && b->is_object())
            sprite->border = {b->value("left", 0.0f), b->value("bottom", 0.0f),
                              b->value("right", 0.0f), b->value("top", 0.0f)};
        SpriteMap()[name] = std::move(sprite);
    }
    return true;
}

bool SpriteLibrary::Exists(const std::filesystem::path& folder, const std::string& name) {
    // The manifest is read once per folder.
    static std::map<std::filesystem::path, std::vector<std::string>> listed;
    auto [it, added] = listed.try_emplace(folder);
    if (added) {
        std::ifstream in(folder / "manifest.json");
        const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
        if (!manifest.is_discarded() && manifest.contains("sprites") &&
            manifest["sprites"].is_object())
            for (const auto& [listedName, entry] : manifest["sprites"].items())
                it->second.push_back(listedName);
    }
    return std::find(it->second.begin(), it->second.end(), name) != it->second.end();
}

SpriteRef SpriteLibrary::Get(const std::string& name) {
    auto it = SpriteMap().find(name);
    if (it != SpriteMap().end()) return it->second;
    Log::Error("Unknown sprite '" + name + "'");
    return nullptr;
}

void SpriteLibrary::Clear() {
    SpriteMap().clear();
    UIAtlas::Clear();
}

// ---- fonts and text textures -------------------------------------------------

namespace {

const std::filesystem::path kFontFolder = "/usr/share/fonts/truetype/dejavu";

// Closed by Fonts::CloseAll, or at the latest when the process ends (tests
// and tools never call it), so that no font outlives a leak-checked run.
// One face per font file, set to each size as it is asked for: a face holds
// the file's tables and shaping data, and the interface asks for a score of
// sizes. Glyph images are kept in the atlas, so a size change loses nothing.
struct OpenFont {
    TTF_Font* font = nullptr;
    int pixels = 0;
};
using FontMap = std::map<bool, OpenFont>;  // by boldness

void CloseFonts(FontMap& fonts) {
    for (auto& [bold, open] : fonts)
        if (open.font) TTF_CloseFont(open.font);
    fonts.clear();
    if (TTF_WasInit()) TTF_Quit();
}

struct FontTable {
    FontMap fonts;
    ~FontTable() { CloseFonts(fonts); }
};

FontMap& OpenFonts() {
    static FontTable table;
    return table.fonts;
}

// The face at this size, until the next call.
TTF_Font* FontAt(bool bold, int pixels) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    OpenFont& open = OpenFonts()[bold];
    if (!open.font) {
        open.font = TTF_OpenFont(Fonts::FileFor(bold).c_str(), pixels);
        if (!open.font) {
            Log::Error(std::string("Cannot open font: ") + TTF_GetError());
            return nullptr;
        }
        open.pixels = pixels;
    }
    if (open.pixels != pixels) {
        if (TTF_SetFontSize(open.font, pixels) != 0) {
            Log::Error(std::string("Cannot size font: ") + TTF_GetError());
            return nullptr;
        }
        open.pixels = pixels;
    }
    return open.font;
}

// White glyphs, tinted by the vertex colour: a line for text in the world.
TextureRef RenderLine(TTF_Font* font, const std::string& text, int outline) {
    TTF_SetFontOutline(font, outline);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    TTF_SetFontOutline(font, 0);
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w * rgba->h * 4));
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y * rgba->w * 4),
                    static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w * 4));
    TextureRef texture = Renderer::Current().CreateTexture(rgba->w, rgba->h, pixels.data(), text,
                                                           TextureSampling::Mipmapped);
    SDL_FreeSurface(rgba);
    return texture;
}

// ---- glyphs ------------------------------------------------------------------
//
// A label is drawn as one quad per glyph from the interface atlas. Each glyph
// is the image SDL_ttf renders for that one character, so a label put
// together from them shows the pixels SDL_ttf's own line would: a glyph's
// image starts at the pen less its overhang on the left, and a line starts
// where its leftmost overhang ends.

// One character of one font, size and outline.
struct Glyph {
    int advance = 0;
    int minX = 0;  // ink's left and right edges from the pen
    int maxX = 0;
    glm::ivec2 inkOffset{0};  // the ink's box within the character's image
    glm::ivec2 inkSize{0};    // zero: nothing to draw (white space)
    glm::vec4 uv{0.0f};
};

struct GlyphCache {
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::uint64_t epoch = 0;  // of the atlas text rows they sit in
    std::vector<std::uint8_t> scratch;
};

GlyphCache& Glyphs() {
    static GlyphCache cache;
    return cache;
}

std::uint64_t GlyphKey(char32_t codepoint, bool bold, int pixels, int outline) {
    return static_cast<std::uint64_t>(codepoint) | (static_cast<std::uint64_t>(bold) << 21) |
           (static_cast<std::uint64_t>(std::clamp(pixels, 0, 0xFFFF)) << 22) |
           (static_cast<std::uint64_t>(std::clamp(outline, 0, 0xFFFF)) << 38);
}

// Decodes the UTF-8 text (a broken sequence reads as U+FFFD).
void Codepoints(const std::string& text, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80         ? 1
                           : (c >> 5) == 6  ? 2
                           : (c >> 4) == 14 ? 3
                           : (c >> 3) == 30 ? 4
                                            : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(valid ? cp : 0xFFFD);
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
}

// The glyph, rasterised into the atlas on first use; empty when the atlas's
// text rows are full.
const Glyph* GlyphFor(TTF_Font* font, char32_t cp, bool bold, int pixels, int outline) {
    GlyphCache& cache = Glyphs();
    if (cache.epoch != UIAtlas::epoch()) {
        cache.glyphs.clear();
        cache.epoch = UIAtlas::epoch();
    }
    const std::uint64_t key = GlyphKey(cp, bold, pixels, outline);
    if (const auto it = cache.glyphs.find(key); it != cache.glyphs.end()) return &it->second;

    if (TTF_GetFontOutline(font) != outline) TTF_SetFontOutline(font, outline);
    Glyph glyph;
    int minY = 0, maxY = 0;
    const auto ch = static_cast<Uint32>(cp);
    if (TTF_GlyphMetrics32(font, ch, &glyph.minX, &glyph.maxX, &minY, &maxY, &glyph.advance) != 0)
        glyph = Glyph{};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, ch, white);
    SDL_Surface* image = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (image) {
        // Only the ink goes into the atlas.
        const auto alphaAt = [&](int x, int y) {
            return static_cast<const std::uint8_t*>(image->pixels)[y * image->pitch + x * 4 + 3];
        };
        glm::ivec2 lo(image->w, image->h), hi(-1);
        for (int y = 0; y < image->h; ++y)
            for (int x = 0; x < image->w; ++x)
                if (alphaAt(x, y)) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x, y));
                }
        if (hi.x >= 0) {
            glyph.inkOffset = lo;
            glyph.inkSize = hi - lo + 1;
            cache.scratch.assign(static_cast<std::size_t>(glyph.inkSize.x) * glyph.inkSize.y * 4,
                                 255);
            for (int y = 0; y < glyph.inkSize.y; ++y)
                for (int x = 0; x < glyph.inkSize.x; ++x)
                    cache.scratch[(static_cast<std::size_t>(y) * glyph.inkSize.x + x) * 4 + 3] =
                        alphaAt(lo.x + x, lo.y + y);
            if (!UIAtlas::AddImage(glyph.inkSize.x, glyph.inkSize.y, cache.scratch.data(),
                                   glyph.uv)) {
                SDL_FreeSurface(image);
                return nullptr;
            }
        }
        SDL_FreeSurface(image);
    }
    return &cache.glyphs.emplace(key, glyph).first->second;
}

// What a label's layout was made from; compared field by field every frame,
// so that a steady frame builds no strings.
struct TextKey {
    std::string text;
    int pixels = 0;
    bool bold = false;
    int wrapPixels = 0;
    int outlinePixels = 0;
    Text::HAlign align = Text::HAlign::Center;
    std::uint64_t epoch = 0;
};

// A glyph's quad in the pixels of the label's fill image (top-left origin,
// y down): where SDL_ttf's line image of the label would hold its ink.
struct GlyphQuad {
    glm::vec2 lo;
    glm::vec2 size;
    glm::vec4 uv;
};

struct TextLayout {
    TextKey key;
    glm::vec2 size{0.0f};            // of the fill image; zero draws nothing
    std::vector<GlyphQuad> outline;  // drawn first, under the fill
    std::vector<GlyphQuad> fill;
};

struct LayoutScratch {
    std::vector<char32_t> codepoints;
    std::vector<const Glyph*> glyphs;
    std::vector<const Glyph*> outlined;                      // the same glyphs grown by the outline
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // [first, end) codepoints
};

LayoutScratch& Scratch() {
    static LayoutScratch scratch;
    return scratch;
}

// The glyphs of codepoints [first, end) of the scratch at one outline; false
// when the atlas is full.
bool GlyphsOf(TTF_Font* font, const TextKey& key, int outline, std::size_t first, std::size_t end,
              std::vector<const Glyph*>& out) {
    out.clear();
    const LayoutScratch& s = Scratch();
    for (std::size_t i = first; i < end; ++i) {
        const Glyph* g = GlyphFor(font, s.codepoints[i], key.bold, key.pixels, outline);
        if (!g) return false;
        out.push_back(g);
    }
    return true;
}

// A line's width and where its first pen position sits in its image, as
// SDL_ttf sizes a line.
void MeasureLine(const std::vector<const Glyph*>& glyphs, int& width, int& start) {
    int pen = 0, minX = 0, maxX = 0;
    for (const Glyph* g : glyphs) {
        minX = std::min(minX, pen + g->minX);
        maxX = std::max(maxX, pen + g->maxX);
        pen += g->advance;
    }
    maxX = std::max(maxX, pen);
    width = maxX - minX;
    start = -minX;
}

// Quads of a line's glyphs with the line's image at `origin`.
void PlaceLine(const std::vector<const Glyph*>& glyphs, glm::ivec2 origin,
               std::vector<GlyphQuad>& out) {
    int width = 0, start = 0;
    MeasureLine(glyphs, width, start);
    int pen = start;
    for (const Glyph* g : glyphs) {
        if (g->inkSize.x > 0) {
            const glm::ivec2 at = origin + glm::ivec2(pen + std::min(g->minX, 0), 0) + g->inkOffset;
            out.push_back({glm::vec2(at), glm::vec2(g->inkSize), g->uv});
        }
        pen += g->advance;
    }
}

// Breaks the scratch's codepoints into lines no wider than the wrap width,
// at spaces (a word wider than a line alone stays whole) and at line feeds.
bool BreakLines(TTF_Font* font, const TextKey& key) {
    LayoutScratch& s = Scratch();
    s.lines.clear();
    const std::vector<char32_t>& cp = s.codepoints;
    const std::size_t n = cp.size();
    if (key.wrapPixels <= 0) {
        s.lines.emplace_back(0, n);
        return true;
    }
    std::size_t first = 0;
    while (true) {
        // The line grows word by word while it fits.
        std::size_t end = first, scan = first;
        while (scan < n && cp[scan] != U'\n') {
            std::size_t wordEnd = scan;
            while (wordEnd < n && cp[wordEnd] != U' ' && cp[wordEnd] != U'\n') ++wordEnd;
            if (!GlyphsOf(font, key, 0, first, wordEnd, s.glyphs)) return false;
            int width = 0, start = 0;
            MeasureLine(s.glyphs, width, start);
            if (width > key.wrapPixels && end > first) break;
            end = wordEnd;
            scan = wordEnd < n && cp[wordEnd] == U' ' ? wordEnd + 1 : wordEnd;
        }
        // The space at a break ends its line (and counts in its width, as
        // SDL_ttf aligns it); a line feed belongs to neither line.
        s.lines.emplace_back(first, end < n && cp[end] == U' ' ? end + 1 : end);
        if (end + 1 >= n) break;
        first = end + 1;
    }
    return true;
}

// A counter (money, stamina, a countdown) shows every digit sooner or
// later: the first time its text changes, all of them go into the atlas at
// its size, so that later changes rasterise nothing and a steady frame stays
// off the heap. Best effort: a full atlas simply leaves them out.
void WarmNumberGlyphs(TTF_Font* font, const TextKey& key) {
    const std::vector<char32_t>& cp = Scratch().codepoints;
    if (std::none_of(cp.begin(), cp.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
        return;
    for (const char32_t c : U"0123456789,.-") {
        if (c == 0) break;
        GlyphFor(font, c, key.bold, key.pixels, 0);
        if (key.outlinePixels > 0) GlyphFor(font, c, key.bold, key.pixels, key.outlinePixels);
    }
}

// `relabelled`: the label showed another text before.
bool LayOut(const TextKey& key, TextLayout& layout, bool relabelled) {
    layout.size = glm::vec2(0.0f);
    layout.outline.clear();
    layout.fill.clear();
    TTF_Font* font = FontAt(key.bold, key.pixels);
    if (!font || key.text.empty()) return true;
    LayoutScratch& s = Scratch();
    Codepoints(key.text, s.codepoints);
    if (relabelled) WarmNumberGlyphs(font, key);
    if (!BreakLines(font, key)) return false;

    if (TTF_GetFontOutline(font) != 0) TTF_SetFontOutline(font, 0);
    const int lineSkip = TTF_FontLineSkip(font);
    const bool wrapped = s.lines.size() > 1;
    // Line widths first: a wrapped label is as wide as its wrap width.
    int imageWidth = 0;
    for (const auto& [first, end] : s.lines) {
        if (!GlyphsOf(font, key, 0, first, end, s.glyphs)) return false;
        int width = 0, start = 0;
        MeasureLine(s.glyphs, width, start);
        imageWidth = std::max(imageWidth, width);
    }
    if (wrapped) imageWidth = key.wrapPixels;
    const int imageHeight =
        wrapped ? lineSkip * static_cast<int>(s.lines.size()) : TTF_FontHeight(font);
    layout.size = glm::vec2(imageWidth, imageHeight);

    const int grow = key.outlinePixels;
    for (std::size_t line = 0; line < s.lines.size(); ++line) {
        const auto [first, end] = s.lines[line];
        if (!GlyphsOf(font, key, 0, first, end, s.glyphs)) return false;
        int width = 0, start = 0;
        MeasureLine(s.glyphs, width, start);
        int x = 0;
        if (key.align == Text::HAlign::Center) x = imageWidth / 2 - width / 2;
        if (key.align == Text::HAlign::Right) x = imageWidth - width;
        const glm::ivec2 origin(x, static_cast<int>(line) * lineSkip);
        PlaceLine(s.glyphs, origin, layout.fill);
        // The outlined line is the same line grown by the outline on every
        // side.
        if (grow > 0) {
            if (!GlyphsOf(font, key, grow, first, end, s.outlined)) return false;
            PlaceLine(s.outlined, origin - glm::ivec2(grow), layout.outline);
        }
    }
    if (TTF_GetFontOutline(font) != 0) TTF_SetFontOutline(font, 0);
    return true;
}

std::unordered_map<const Text*, std::pair<Ref<Text>, TextLayout>>& LayoutCache() {
    static std::unordered_map<const Text*, std::pair<Ref<Text>, TextLayout>> cache;
    return cache;
}

// Set when a label found no room for its glyphs in this frame.
bool textRowsFull = false;

// The label's glyph quads, laid out again when what they show changed; empty
// when the atlas ran out of room for them.
const TextLayout* LayoutFor(const Text* text, int pixels, int wrapPixels, int outlinePixels) {
    auto& [ref, layout] = LayoutCache()[text];
    const TextKey& was = layout.key;
    const std::uint64_t epoch = UIAtlas::epoch();
    if (ref.get() == text && was.epoch == epoch && was.text == text->text && was.pixels == pixels &&
        was.bold == text->bold && was.wrapPixels == wrapPixels &&
        was.outlinePixels == outlinePixels && was.align == text->alignment)
        return &layout;
    const bool relabelled = ref.get() == text && was.text != text->text;
    ref = Ref<Text>(const_cast<Text*>(text));
    layout.key.text = text->text;
    layout.key.pixels = pixels;
    layout.key.bold = text->bold;
    layout.key.wrapPixels = wrapPixels;
    layout.key.outlinePixels = outlinePixels;
    layout.key.align = text->alignment;
    layout.key.epoch = epoch;
    if (LayOut(layout.key, layout, relabelled)) return &layout;
    layout.key.epoch = 0;
    textRowsFull = true;
    return nullptr;
}

}  // namespace

std::filesystem::path Fonts::FileFor(bool bold) {
    return kFontFolder / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

void Fonts::CloseAll() {
    CloseFonts(OpenFonts());
}

TextureRef Fonts::Render(const std::string& text, bool bold, int pixels, int outlinePixels) {
    if (text.empty()) return nullptr;
    TTF_Font* font = FontAt(bold, pixels);
    // Text in the world is seen at any size.
    return font ? RenderLine(font, text, outlinePixels) : nullptr;
}

Fonts::LineLayout Fonts::Layout(const std::string& text, bool bold, int pixels) {
    LineLayout layout;
    TTF_Font* font = text.empty() ? nullptr : FontAt(bold, pixels);
    if (!font) return layout;
    layout.baseline = static_cast<float>(TTF_FontAscent(font));
    // A character ends where the line cut after it ends, so kerning and the
    // glyphs' advances are the renderer's own.
    float left = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        int width = 0;
        TTF_SizeUTF8(font, text.substr(0, next).c_str(), &width, nullptr);
        const std::string_view glyph(text.data() + i, next - i);
        const bool space = glyph == " " || glyph == "\t" || glyph == "\xC2\xA0";
        layout.characters.push_back({left, static_cast<float>(width), !space});
        left = static_cast<float>(width);
        i = next;
    }
    return layout;
}

// ---- batching ---------------------------------------------------------------

namespace {

// Falling short of a screen's edge by less than this (in pixels) leaves no
// pixel's centre uncovered.
constexpr float kCoverEdge = 0.01f;

class BatchWriter final : public UIQuadSink {
public:
    BatchWriter(std::vector<UIBatch>& out, glm::vec2 screen) : out_(out), screen_(screen) {}

    // A quad already in framebuffer pixels (graphics that draw themselves).
    void Quad(const TextureRef& tex, const glm::vec2 p[4], const glm::vec2 uv[4],
              const glm::vec4& color) override {
        UIVertex v[4] = {
            {p[0], uv[0], color}, {p[1], uv[1], color}, {p[2], uv[2], color}, {p[3], uv[3], color}};
        Emit(tex, v);
    }

    // A quad given by its four local corners (bl, tl, tr, br) and uvs.
    void Quad(const glm::mat4& m, const TextureRef& tex, const glm::vec2 p[4],
              const glm::vec2 uv[4], const glm::vec4& color) {
        UIVertex v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = {glm::vec2(m * glm::vec4(p[i], 0.0f, 1.0f)), uv[i], color};
        Emit(tex, v);
    }

    void Rect(const glm::mat4& m, const TextureRef& tex, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo,
              glm::vec2 uvHi, const glm::vec4& color) {
        // uv y grows downwards in the image: the bottom edge samples uvHi.y.
        const glm::vec2 p[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        const glm::vec2 uv[4] = {
            {uvLo.x, uvHi.y}, {uvLo.x, uvLo.y}, {uvHi.x, uvLo.y}, {uvHi.x, uvHi.y}};
        Quad(m, tex, p, uv, color);
    }

    void Triangle(const glm::mat4& m, const TextureRef& tex, const glm::vec2 p[3],
                  const glm::vec2 uv[3], const glm::vec4& color) {
        if (color.a <= 0.0f) return;
        UIVertex v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = {glm::vec2(m * glm::vec4(p[i], 0.0f, 1.0f)), uv[i], color};
        if (OffScreen(v, 3)) return;
        UIBatch& b = BatchFor(tex, v, 3);
        b.vertices.insert(b.vertices.end(), v, v + 3);
    }

    // An opaque image across the whole width of the screen, from `lo` to
    // `hi` up it, is about to be drawn. Bands that meet (a page, and the
    // banner's strip under it on a canvas above) hide the screen once they
    // reach from its bottom to its top: what was drawn before the first of
    // them would never be seen, and goes.
    void OpaqueBand(float lo, float hi) {
        if (lo <= hiddenBelow_ + kCoverEdge) hiddenBelow_ = std::max(hiddenBelow_, hi);
        if (band_ && lo <= bandHi_ + kCoverEdge && hi >= bandLo_ - kCoverEdge) {
            bandLo_ = std::min(bandLo_, lo);
            bandHi_ = std::max(bandHi_, hi);
        } else {
            band_ = true;
            bandLo_ = lo;
            bandHi_ = hi;
            markBatches_ = out_.size();
            markVertices_ = out_.empty() ? 0 : out_.back().vertices.size();
        }
        if (bandLo_ > kCoverEdge || bandHi_ < screen_.y - kCoverEdge) return;
        DropBeforeMark();
        band_ = false;
        covered_ = true;
    }
    // Whether the interface drawn so far hides the whole screen.
    bool covered() const { return covered_; }
    // How far up from the screen's bottom edge the bands drawn so far hide
    // it: each band that meets the edge, or one drawn before it that does.
    float hiddenBelow() const { return hiddenBelow_; }

    glm::vec2 screen() const { return screen_; }

private:
    void Emit(const TextureRef& tex, UIVertex v[4]) {
        // Every corner has the quad's one colour: a see-through quad adds
        // nothing but the rasteriser's work, and so does one without area
        // (the cells of a 9-slice whose border is 0 on a side).
        if (v[0].color.a <= 0.0f || OffScreen(v, 4) || !HasArea(v)) return;
        UIBatch& b = BatchFor(tex, v, 4);
        b.vertices.insert(b.vertices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }

    static bool HasArea(const UIVertex* v) {
        const glm::vec2 a = v[2].position - v[0].position, b = v[3].position - v[1].position;
        return std::abs(a.x * b.y - a.y * b.x) > 1e-6f;
    }

    // Wholly beyond one edge of the screen: nothing of it would be drawn.
    bool OffScreen(const UIVertex* v, int n) const {
        glm::vec2 lo(v[0].position), hi(v[0].position);
        for (int i = 1; i < n; ++i) {
            lo = glm::min(lo, v[i].position);
            hi = glm::max(hi, v[i].position);
        }
        return hi.x <= 0.0f || hi.y <= 0.0f || lo.x >= screen_.x || lo.y >= screen_.y;
    }

    // Plain colour comes from the atlas's white block, so it joins the
    // batch of the art and text around it.
    UIBatch& BatchFor(const TextureRef& tex, UIVertex* v, int n) {
        const TextureRef& texture = tex ? tex : UIAtlas::Texture();
        if (!tex) {
            const glm::vec2 white = UIAtlas::WhiteUv();
            for (int i = 0; i < n; ++i) v[i].uv = white;
        }
        if (out_.empty() || out_.back().texture != texture)
            out_.push_back({texture, UIBatch::TakeVertexBuffer()});
        return out_.back();
    }

    // The batches drawn before the band's first image: all of those it
    // found, and the vertices the last of them then held.
    void DropBeforeMark() {
        if (markBatches_ == 0) return;
        UIBatch& split = out_[markBatches_ - 1];
        split.vertices.erase(split.vertices.begin(),
                             split.vertices.begin() + static_cast<std::ptrdiff_t>(markVertices_));
        const std::size_t whole = split.vertices.empty() ? markBatches_ : markBatches_ - 1;
        // Kept from frame to frame, so that dropping allocates nothing.
        static std::vector<UIBatch> dropped;
        for (std::size_t i = 0; i < whole; ++i) dropped.push_back(std::move(out_[i]));
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(whole));
        UIBatch::Recycle(dropped);
    }

    std::vector<UIBatch>& out_;
    glm::vec2 screen_;
    bool band_ = false;  // bandLo_..bandHi_ is hidden by the images since the mark
    float bandLo_ = 0.0f, bandHi_ = 0.0f;
    std::size_t markBatches_ = 0, markVertices_ = 0;
    bool covered_ = false;
    float hiddenBelow_ = 0.0f;
};

// Whether an image drawn in this colour hides a band across the whole width
// of the screen (`lo` to `hi` up it): opaque (its colour with every group's
// alpha, and every pixel of its sprite), filling its whole rectangle, and
// that rectangle upright. A page turning or growing into place hides nothing
// until it is there.
bool OpaqueBandOf(const Image* img, const glm::vec4& color, glm::vec2 screen, float& lo,
                  float& hi) {
    if (color.a < 1.0f) return false;
    if (const Sprite* s = img->sprite.get(); s && (!s->opaque || img->preserveAspect)) return false;
    if (img->type == Image::Type::Filled && img->fillAmount() < 1.0f) return false;
    const RectTransform* rect = img->rectTransform();
    if (!rect) return false;
    const glm::mat4 m = rect->localToWorldMatrix();
    if (m[0][1] != 0.0f || m[1][0] != 0.0f) return false;  // turned
    const glm::vec2 a(m * glm::vec4(rect->rectMin(), 0.0f, 1.0f));
    const glm::vec2 b(m * glm::vec4(rect->rectMax(), 0.0f, 1.0f));
    if (std::min(a.x, b.x) > kCoverEdge || std::max(a.x, b.x) < screen.x - kCoverEdge) return false;
    lo = std::min(a.y, b.y);
    hi = std::max(a.y, b.y);
    return true;
}

glm::vec2 UvAt(const Sprite* s, glm::vec2 f) {  // f: 0..1 across the sprite, y up
    if (!s) return f;
    return {s->uvRect.x + s->uvRect.z * f.x, s->uvRect.y + s->uvRect.w * (1.0f - f.y)};
}

void DrawImage(BatchWriter& w, const Image* img, const glm::vec4& color) {
    const RectTransform* rect = img->rectTransform();
    if (!rect) return;
    const glm::mat4 m = rect->localToWorldMatrix();
    glm::vec2 lo = rect->rectMin(), hi = rect->rectMax();
    const Sprite* s = img->sprite.get();
    const TextureRef tex = s ? s->texture : nullptr;
    auto rectUv = [&](glm::vec2 a, glm::vec2 b, glm::vec2 fa, glm::vec2 fb) {
        const glm::vec2 ua = UvAt(s, fa), ub = UvAt(s, fb);
        w.Rect(m, tex, a, b, {ua.x, ub.y}, {ub.x, ua.y}, color);
    };

    const bool bordered = s && s->border != glm::vec4(0.0f);
    // A 9-slice: the corners keep their size, the edges and middle stretch.
    auto drawSliced = [&](glm::vec2 a, glm::vec2 z) {
        glm::vec4 b = s->border * img->pixelsPerUnitMultiplier;
        const glm::vec2 size = z - a;
        const float sx = std::min(1.0f, size.x / std::max(b.x + b.z, 1e-3f));
        const float sy = std::min(1.0f, size.y / std::max(b.y + b.w, 1e-3f));
        b *= glm::vec4(sx, sy, sx, sy);
        const float xs[4] = {a.x, a.x + b.x, z.x - b.z, z.x};
        const float ys[4] = {a.y, a.y + b.y, z.y - b.w, z.y};
        const float fx[4] = {0, s->border.x / s->size.x, 1 - s->border.z / s->size.x, 1};
        const float fy[4] = {0, s->border.y / s->size.y, 1 - s->border.w / s->size.y, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                rectUv({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {fx[i], fy[j]},
                       {fx[i + 1], fy[j + 1]});
    };
    if (img->type == Image::Type::Sliced && bordered) {
        drawSliced(lo, hi);
        return;
    }
    // A bar filled along its length with a bordered sprite is sliced over the
    // filled part, so its rounded ends keep their shape at every amount
    // instead of being stretched into a point.
    if (img->type == Image::Type::Filled && bordered &&
        img->fillMethod != Image::FillMethod::Radial360) {
        const float f = img->fillAmount();
        if (f <= 0.0f) return;
        const bool horizontal = img->fillMethod == Image::FillMethod::Horizontal;
        const int axis = horizontal ? 0 : 1;
        const float length = (hi[axis] - lo[axis]) * f;
        if (img->fillOrigin == 0)
            hi[axis] = lo[axis] + length;
        else
            lo[axis] = hi[axis] - length;
        drawSliced(lo, hi);
        return;
    }

    if (img->preserveAspect && s && s->size.x > 0 && s->size.y > 0) {
        const glm::vec2 size = hi - lo;
        const float aspect = s->size.x / s->size.y;
        glm::vec2 fit = size;
        if (size.x / size.y > aspect)
            fit.x = size.y * aspect;
        else
            fit.y = size.x / aspect;
        const glm::vec2 centre = (lo + hi) * 0.5f;
        lo = centre - fit * 0.5f;
        hi = centre + fit * 0.5f;
    }

    if (img->type != Image::Type::Filled || img->fillAmount() >= 1.0f) {
        rectUv(lo, hi, {0, 0}, {1, 1});
        return;
    }
    const float f = img->fillAmount();
    if (f <= 0.0f) return;
    switch (img->fillMethod) {
        case Image::FillMethod::Horizontal:
            if (img->fillOrigin == 0) {
                rectUv(lo, {lo.x + (hi.x - lo.x) * f, hi.y}, {0, 0}, {f, 1});
            } else {
                rectUv({hi.x - (hi.x - lo.x) * f, lo.y}, hi, {1 - f, 0}, {1, 1});
            }
            break;
        case Image::FillMethod::Vertical:
            if (img->fillOrigin == 0) {
                rectUv(lo, {hi.x, lo.y + (hi.y - lo.y) * f}, {0, 0}, {1, f});
            } else {
                rectUv({lo.x, hi.y - (hi.y - lo.y) * f}, hi, {0, 1 - f}, {1, 1});
            }
            break;
        case Image::FillMethod::Radial360: {
            // A fan from the centre, starting at the bottom, clockwise.
            const glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
            const int steps = std::max(2, static_cast<int>(std::ceil(64 * f)));
            auto edge = [&](float t) {
                const float a = -glm::half_pi<float>() - t * glm::two_pi<float>();
                const glm::vec2 d{std::cos(a), std::sin(a)};
                const float k = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
                return c + d * k * half;
            };
            auto frac = [&](glm::vec2 p) { return (p - lo) / (hi - lo); };
            for (int i = 0; i < steps; ++i) {
                const glm::vec2 p[3] = {c, edge(f * i / steps), edge(f * (i + 1) / steps)};
                const glm::vec2 uv[3] = {UvAt(s, frac(p[0])), UvAt(s, frac(p[1])),
                                         UvAt(s, frac(p[2]))};
                w.Triangle(m, tex, p, uv, color);
            }
            break;
        }
    }
}

void DrawText(BatchWriter& w, const Text* text, const glm::vec4& color) {
    const RectTransform* rect = text->rectTransform();
    if (!rect || text->text.empty()) return;
    // Laid out at the pixel size the label has on screen, so it stays sharp.
    const float scale = std::max(std::abs(rect->lossyScale().y), 1e-3f);
    const int pixels = std::max(4, static_cast<int>(std::lround(text->fontSize * scale)));
    const glm::vec2 lo = rect->rectMin(), hi = rect->rectMax();
    const int wrap = text->wrap ? static_cast<int>((hi.x - lo.x) * scale) : 0;
    const int outline = static_cast<int>(std::lround(text->outlineWidth * scale));
    const TextLayout* t = LayoutFor(text, pixels, wrap, outline);
    if (!t || t->size.x <= 0.0f) return;

    const glm::vec2 fillSize = t->size / scale;
    float fit = 1.0f;
    if (text->shrinkToFit && !text->wrap && fillSize.x > hi.x - lo.x && fillSize.x > 0)
        fit = (hi.x - lo.x) / fillSize.x;
    const glm::vec2 fill = fillSize * fit;
    glm::vec2 origin{lo};  // bottom-left of the fill image
    switch (text->alignment) {
        case Text::HAlign::Left:
            origin.x = lo.x;
            break;
        case Text::HAlign::Center:
            origin.x = (lo.x + hi.x - fill.x) * 0.5f;
            break;
        case Text::HAlign::Right:
            origin.x = hi.x - fill.x;
            break;
    }
    switch (text->verticalAlignment) {
        case Text::VAlign::Top:
            origin.y = hi.y - fill.y;
            break;
        case Text::VAlign::Middle:
            origin.y = (lo.y + hi.y - fill.y) * 0.5f;
            break;
        case Text::VAlign::Bottom:
            origin.y = lo.y;
            break;
    }
    const glm::mat4 m = rect->localToWorldMatrix();
    const TextureRef& atlas = UIAtlas::Texture();
    const float unit = fit / scale;  // local units per image pixel
    const glm::vec2 top(origin.x, origin.y + fill.y);
    auto place = [&](const std::vector<GlyphQuad>& quads, const glm::vec4& c) {
        for (const GlyphQuad& q : quads) {
            const glm::vec2 a(top.x + q.lo.x * unit, top.y - (q.lo.y + q.size.y) * unit);
            w.Rect(m, atlas, a, a + q.size * unit, {q.uv.x, q.uv.y},
                   {q.uv.x + q.uv.z, q.uv.y + q.uv.w}, c);
        }
    };
    // The outline fades with its text: a label fading out must not leave a
    // dark rim behind.
    glm::vec4 oc = text->outlineColor;
    oc.a *= color.a;
    place(t->outline, oc);
    place(t->fill, color);
}

void DrawTree(BatchWriter& w, const GameObject* object, float alpha) {
    if (!object->activeSelf()) return;
    alpha *= GroupsOn(*object).alpha;
    if (alpha <= 0.0f) return;
    for (auto& c : object->components()) {
        const auto* g = dynamic_cast<const Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        glm::vec4 color = g->color;
        object->ForEachComponent<Button>([&](const Button* button) {
            if (!button->targetGraphic || button->targetGraphic == g)
                color *= button->CurrentTint();
        });
        color.a *= alpha;
        if (color.a <= 0.0f) continue;
        if (const auto* img = dynamic_cast<const Image*>(g)) {
            if (float lo = 0, hi = 0; OpaqueBandOf(img, color, w.screen(), lo, hi))
                w.OpaqueBand(lo, hi);
            DrawImage(w, img, color);
        } else if (const auto* text = dynamic_cast<const Text*>(g))
            DrawText(w, text, color);
        else
            g->PopulateUI(w, color);
    }
    for (const Transform* child : object->transform()->children())
        DrawTree(w, child->gameObject(), alpha);
}

}  // namespace

void BuildUIBatches(std::vector<UIBatch>& out) {
    EventSystem::LayoutAll();
    static std::vector<Canvas*> canvases;
    EventSystem::Canvases(canvases);
    const glm::vec2 screen(Renderer::Current().DrawableSize());
    // Glyphs are rasterised at the size they have on screen, and the sprite
    // page is drawn at that scale.
    float scale = 0.0f;
    for (const Canvas* canvas : canvases) scale = std::max(scale, canvas->scaleFactor);
    UIAtlas::Fit(scale);
    bool covered = false;
    float hiddenBelow = 0.0f;
    for (int attempt = 0;; ++attempt) {
        textRowsFull = false;
        BatchWriter writer(out, screen);
        for (Canvas* canvas : canvases) DrawTree(writer, canvas->gameObject(), 1.0f);
        covered = writer.covered();
        hiddenBelow = writer.hiddenBelow();
        if (!textRowsFull || !UIAtlas::TextMissedRoom()) break;
        // First the glyphs of labels long gone may have filled the rows: they
        // start again with only this frame's. Then this frame's alone do not
        // fit: the rows grow. A frame that fits in neither is drawn without
        // the labels that found no room, rather than not at all.
        if (attempt == 0) {
            UIBatch::Recycle(out);
            UIAtlas::ResetText();
        } else if (attempt > 1 || !UIAtlas::GrowText()) {
            break;
        } else {
            UIBatch::Recycle(out);
        }
    }
    if (!out.empty()) {
        out.front().coversScreen = covered;
        out.front().hiddenBelow = covered ? screen.y : hiddenBelow;
    }
    // Forget the text of labels that are gone.
    std::erase_if(LayoutCache(), [](const auto& kv) { return !kv.second.first; });
}

}  // namespace engine
