#include "engine/ui/UIDraw.h"

#include <SDL2/SDL_ttf.h>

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

namespace engine {

// ---- sprites ----------------------------------------------------------------

namespace {
std::map<std::string, SpriteRef>& SpriteMap() {
    static std::map<std::string, SpriteRef> sprites;
    return sprites;
}
}  // namespace

bool SpriteLibrary::LoadFolder(const std::filesystem::path& folder) {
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
    // "sprites": { name: {"file": ..., "border": {"left", "top", "right", "bottom"}} }
    for (const auto& [name, entry] : manifest["sprites"].items()) {
        const std::string file = entry.value("file", name + ".png");
        TextureRef texture = Renderer::Current().LoadTexture(folder / file);
        if (!texture) continue;
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = texture;
        sprite->size = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
        if (const auto b = entry.find("border"); b != entry.end() && b->is_object())
            sprite->border = {b->value("left", 0.0f), b->value("bottom", 0.0f),
                              b->value("right", 0.0f), b->value("top", 0.0f)};
        SpriteMap()[name] = std::move(sprite);
    }
    return true;
}

SpriteRef SpriteLibrary::Get(const std::string& name) {
    auto it = SpriteMap().find(name);
    if (it != SpriteMap().end()) return it->second;
    Log::Error("Unknown sprite '" + name + "'");
    return nullptr;
}

void SpriteLibrary::Clear() {
    SpriteMap().clear();
}

// ---- fonts and text textures -------------------------------------------------

namespace {

const std::filesystem::path kFontFolder = "/usr/share/fonts/truetype/dejavu";

// Closed by Fonts::CloseAll, or at the latest when the process ends (tests
// and tools never call it), so that no font outlives a leak-checked run.
using FontMap = std::map<std::pair<bool, int>, TTF_Font*>;

void CloseFonts(FontMap& fonts) {
    for (auto& [size, font] : fonts)
        if (font) TTF_CloseFont(font);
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

TTF_Font* FontAt(bool bold, int pixels) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    auto& font = OpenFonts()[{bold, pixels}];
    if (!font) {
        font = TTF_OpenFont(Fonts::FileFor(bold).c_str(), pixels);
        if (!font) Log::Error(std::string("Cannot open font: ") + TTF_GetError());
    }
    return font;
}

// What a label's texture was rendered from; compared field by field every
// frame, so that a steady frame builds no strings.
struct TextKey {
    std::string text;
    int pixels = 0;
    bool bold = false;
    int wrapPixels = 0;
    int outlinePixels = 0;
    int align = 0;
};

struct TextTexture {
    TextKey key;
    TextureRef fill;
    TextureRef outline;
    int outlinePixels = 0;
};

// White glyphs, tinted by the vertex colour.
TextureRef RenderText(TTF_Font* font, const std::string& text, int wrapPixels, int outline,
                      TextureSampling sampling, int wrappedAlign = TTF_WRAPPED_ALIGN_LEFT) {
    TTF_SetFontOutline(font, outline);
    TTF_SetFontWrappedAlign(font, wrappedAlign);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = wrapPixels > 0
                           ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                            static_cast<Uint32>(wrapPixels))
                           : TTF_RenderUTF8_Blended(font, text.c_str(), white);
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
    TextureRef texture =
        Renderer::Current().CreateTexture(rgba->w, rgba->h, pixels.data(), text, sampling);
    SDL_FreeSurface(rgba);
    return texture;
}

std::unordered_map<const Text*, std::pair<Ref<Text>, TextTexture>>& TextCache() {
    static std::unordered_map<const Text*, std::pair<Ref<Text>, TextTexture>> cache;
    return cache;
}

const TextTexture* TextureFor(const Text* text, int pixels, int wrapPixels, int outlinePixels) {
    // Wrapped lines line up as the label does.
    const int align = text->alignment == Text::HAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                      : text->alignment == Text::HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT;
    auto& [ref, entry] = TextCache()[text];
    const TextKey& was = entry.key;
    if (ref.get() == text && was.text == text->text && was.pixels == pixels &&
        was.bold == text->bold && was.wrapPixels == wrapPixels &&
        was.outlinePixels == outlinePixels && was.align == align)
        return &entry;
    ref = Ref<Text>(const_cast<Text*>(text));
    entry = TextTexture{{text->text, pixels, text->bold, wrapPixels, outlinePixels, align},
                        nullptr,
                        nullptr,
                        outlinePixels};
    if (text->text.empty()) return &entry;
    TTF_Font* font = FontAt(text->bold, pixels);
    if (!font) return &entry;
    // Labels are rendered at the size they are drawn.
    constexpr TextureSampling kLabel = TextureSampling::Exact;
    entry.fill = RenderText(font, text->text, wrapPixels, 0, kLabel, align);
    if (outlinePixels > 0)
        entry.outline = RenderText(font, text->text, wrapPixels, outlinePixels, kLabel, align);
    return &entry;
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
    return font ? RenderText(font, text, 0, outlinePixels, TextureSampling::Mipmapped) : nullptr;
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

class BatchWriter final : public UIQuadSink {
public:
    explicit BatchWriter(std::vector<UIBatch>& out) : out_(out) {}

    // A quad already in framebuffer pixels (graphics that draw themselves).
    void Quad(const TextureRef& tex, const glm::vec2 p[4], const glm::vec2 uv[4],
              const glm::vec4& color) override {
        UIBatch& b = BatchFor(tex);
        const UIVertex a{p[0], uv[0], color}, bb{p[1], uv[1], color}, c{p[2], uv[2], color},
            d{p[3], uv[3], color};
        b.vertices.insert(b.vertices.end(), {a, bb, c, a, c, d});
    }

    // A quad given by its four local corners (bl, tl, tr, br) and uvs.
    void Quad(const glm::mat4& m, const TextureRef& tex, const glm::vec2 p[4],
              const glm::vec2 uv[4], const glm::vec4& color) {
        UIBatch& b = BatchFor(tex);
        auto v = [&](int i) {
            return UIVertex{glm::vec2(m * glm::vec4(p[i], 0.0f, 1.0f)), uv[i], color};
        };
        const UIVertex a = v(0), bb = v(1), c = v(2), d = v(3);
        b.vertices.insert(b.vertices.end(), {a, bb, c, a, c, d});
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
        UIBatch& b = BatchFor(tex);
        for (int i = 0; i < 3; ++i)
            b.vertices.push_back({glm::vec2(m * glm::vec4(p[i], 0.0f, 1.0f)), uv[i], color});
    }

private:
    UIBatch& BatchFor(const TextureRef& tex) {
        if (out_.empty() || out_.back().texture != tex)
            out_.push_back({tex, UIBatch::TakeVertexBuffer()});
        return out_.back();
    }
    std::vector<UIBatch>& out_;
};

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
    // Render at the pixel size the label has on screen, so it stays sharp.
    const float scale = std::max(std::abs(rect->lossyScale().y), 1e-3f);
    const int pixels = std::max(4, static_cast<int>(std::lround(text->fontSize * scale)));
    const glm::vec2 lo = rect->rectMin(), hi = rect->rectMax();
    const int wrap = text->wrap ? static_cast<int>((hi.x - lo.x) * scale) : 0;
    const int outline = static_cast<int>(std::lround(text->outlineWidth * scale));
    const TextTexture* t = TextureFor(text, pixels, wrap, outline);
    if (!t || !t->fill) return;

    const glm::mat4 m = rect->localToWorldMatrix();
    auto place = [&](const TextureRef& tex, float grow, const glm::vec4& c) {
        glm::vec2 size = glm::vec2(tex->width, tex->height) / scale;
        const glm::vec2 fillSize = glm::vec2(t->fill->width, t->fill->height) / scale;
        float fit = 1.0f;
        if (text->shrinkToFit && !text->wrap && fillSize.x > hi.x - lo.x && fillSize.x > 0)
            fit = (hi.x - lo.x) / fillSize.x;
        size *= fit;
        const glm::vec2 fill = fillSize * fit;
        glm::vec2 origin{lo};  // bottom-left of the fill texture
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
        const glm::vec2 a = origin - glm::vec2(grow) * fit / scale;
        w.Rect(m, tex, a, a + size, {0, 0}, {1, 1}, c);
    };
    if (t->outline) {
        // The outline fades with its text: a label fading out must not leave
        // a dark rim behind.
        glm::vec4 oc = text->outlineColor;
        oc.a *= color.a;
        place(t->outline, static_cast<float>(t->outlinePixels), oc);
    }
    place(t->fill, 0.0f, color);
}

void DrawTree(BatchWriter& w, const GameObject* object, float alpha) {
    if (!object->activeSelf()) return;
    object->ForEachComponent<CanvasGroup>([&](const CanvasGroup* group) {
        if (group->enabled()) alpha *= group->alpha;
    });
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
        if (const auto* img = dynamic_cast<const Image*>(g))
            DrawImage(w, img, color);
        else if (const auto* text = dynamic_cast<const Text*>(g))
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
    BatchWriter writer(out);
    static std::vector<Canvas*> canvases;
    EventSystem::Canvases(canvases);
    for (Canvas* canvas : canvases) DrawTree(writer, canvas->gameObject(), 1.0f);
    // Forget the text of labels that are gone.
    std::erase_if(TextCache(), [](const auto& kv) { return !kv.second.first; });
}

}  // namespace engine
