// Full-screen and one-off art: the title logo, the loading background, the gym floor texture,
// the keg toss timing bar and the dark pill behind HUD counters and notices.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/sprites/Sprites.h"
#include "tools/sprites/Style.h"

namespace sprites {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const vec4 kInk = Hex(0x1B2340);

// Repeatable per-cell noise in [0, 1): the same cell always gets the same value.
float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Alternating wedges around `center`, as a distance so their edges are anti-aliased too.
Sdf Sunburst(vec2 center, int rays) {
    float wedge = 2.f * kPi / static_cast<float>(rays);
    return [=](vec2 p) {
        vec2 q = p - center;
        float t = std::atan2(q.y, q.x) / wedge;
        float f = t - std::floor(t) - 0.5f;
        return (std::abs(f) - 0.25f) * wedge * glm::length(q);
    };
}

// A title word: soft shadow, thick ink outline, a coloured inner outline, gradient fill and a lit
// top rim.
void DrawTitleWord(Canvas& c, const Sdf& word, float top, float bottom, vec4 light, vec4 dark,
                   vec4 inner) {
    c.Fill(Translate(Grow(word, 16.f), vec2(0.f, 9.f)), vec4(0.f, 0.f, 0.08f, 0.4f), 5.f);
    c.Fill(Grow(word, 15.f), kInk);
    c.Fill(Grow(word, 7.f), inner);
    c.Fill(word, Linear(vec2(0.f, top), vec2(0.f, bottom),
                        {{0.f, light}, {0.55f, glm::mix(light, dark, 0.45f)}, {1.f, dark}}));
    c.Fill(Rim(Grow(word, -1.f), vec2(0.f, 5.f)), vec4(1.f, 1.f, 1.f, 0.7f));
    c.Fill(Rim(word, vec2(0.f, -5.f)), WithAlpha(Shade(dark, 0.75f), 0.5f));
}

// One line of the title, laid out at `height` and shrunk to fit `maxWidth`.
Sdf TitleLine(const Font& font, const std::string& text, float height, float maxWidth, vec2 center,
              float& inkHeight) {
    TextShape shape = font.Layout(text, height, 6.f);
    float width = shape.max.x - shape.min.x;
    if (width > maxWidth) shape = font.Layout(text, height * maxWidth / width, 6.f);
    inkHeight = shape.max.y - shape.min.y;
    return CenteredText(shape, center, 1.f, 32.f);
}

Sprite Logo(const Font& font) {
    Canvas c(900, 400);
    // Dumbbell emblem behind the first word.
    Look bell;
    bell.outline = 10.f;
    bell.shadowDrop = 8.f;
    bell.shadowBlur = 5.f;
    bell.rim = 5.f;
    bell.shade = 6.f;
    bell.gloss = 0.25f;
    vec2 mid(450.f, 120.f);
    Sdf bar = Capsule(mid - vec2(400.f, 0.f), mid + vec2(400.f, 0.f), 16.f);
    Sdf inner = Union({Box(mid - vec2(330.f, 0.f), vec2(26.f, 92.f), 16.f),
                       Box(mid + vec2(330.f, 0.f), vec2(26.f, 92.f), 16.f)});
    Sdf outer = Union({Box(mid - vec2(380.f, 0.f), vec2(20.f, 64.f), 12.f),
                       Box(mid + vec2(380.f, 0.f), vec2(20.f, 64.f), 12.f)});
    DrawBase(c, Union({bar, inner, outer}), kInk, bell);
    DrawFace(c, bar, palette::Silver(), bell);
    DrawFace(c, outer, palette::Red(), bell);
    DrawFace(c, inner, palette::Red(), bell);

    float idleHeight = 0.f;
    Sdf idle = TitleLine(font, "IDLE", 190.f, 560.f, vec2(450.f, 122.f), idleHeight);
    DrawTitleWord(c, idle, 122.f - idleHeight * 0.5f, 122.f + idleHeight * 0.5f, Hex(0xFFF59A),
                  Hex(0xFF9A12), Hex(0xE0620A));
    float trainerHeight = 0.f;
    Sdf trainer = TitleLine(font, "TRAINER", 150.f, 820.f, vec2(450.f, 300.f), trainerHeight);
    DrawTitleWord(c, trainer, 300.f - trainerHeight * 0.5f, 300.f + trainerHeight * 0.5f,
                  Hex(0xFFFFFF), Hex(0x7FD3FF), Hex(0x2B79E6));
    // A couple of sparkles on the letters.
    c.Fill(Grow(Star(vec2(228.f, 52.f), 4, 26.f, 5.f), 1.f), vec4(1.f));
    c.Fill(Grow(Star(vec2(752.f, 238.f), 4, 20.f, 4.f), 1.f), vec4(1.f));
    return {"logo", std::move(c)};
}

Sprite LoadingBackground() {
    Canvas c(270, 480);
    vec2 size = c.Size();
    Sdf all = Box(size * 0.5f, size * 0.5f);
    c.Fill(all, Linear(vec2(0.f, 0.f), vec2(0.f, size.y),
                       {{0.f, Hex(0x63D2FF)}, {0.45f, Hex(0x3C8DF0)}, {1.f, Hex(0x2A3FB8)}}));
    vec2 glowCenter(135.f, 150.f);
    c.Fill(Sunburst(glowCenter, 18),
           Radial(glowCenter, 300.f,
                  {{0.f, vec4(1.f, 1.f, 1.f, 0.16f)}, {1.f, vec4(1.f, 1.f, 1.f, 0.f)}}));
    c.Fill(all, Radial(glowCenter, 170.f,
                       {{0.f, vec4(1.f, 1.f, 0.9f, 0.35f)}, {1.f, vec4(1.f, 1.f, 1.f, 0.f)}}));
    // Darker corners keep the eye on the middle.
    c.Fill(all, Radial(size * 0.5f, 330.f,
                       {{0.55f, vec4(0.f, 0.f, 0.1f, 0.f)}, {1.f, vec4(0.f, 0.f, 0.1f, 0.35f)}}));
    return {"loading_bg", std::move(c)};
}

Sprite GymFloor() {
    // Rubber gym tiles, 2 x 2 per texture, seamless when repeated.
    Canvas c(256, 256);
    const float tile = 128.f;
    Sdf all = Box(vec2(128.f), vec2(128.f));
    c.Fill(all, [](vec2 p) {
        // Speckle cells wrap every 128 cells (256 px) so the texture repeats without a seam.
        int cx = static_cast<int>(p.x / 2.f) & 127;
        int cy = static_cast<int>(p.y / 2.f) & 127;
        float n = Hash(cx, cy);
        vec4 base = Hex(0x4A5780);
        if (n > 0.96f) return Hex(0x7483B0);
        if (n < 0.03f) return Hex(0x3A4568);
        return Shade(base, 0.97f + 0.05f * Hash(cx + 7, cy + 3));
    });
    // Tile centres on the texture's corners and middle, so the seams fall inside the texture.
    for (int ty = 0; ty < 3; ++ty) {
        for (int tx = 0; tx < 3; ++tx) {
            vec2 center(static_cast<float>(tx) * tile, static_cast<float>(ty) * tile);
            Sdf tileShape = Box(center, vec2(tile * 0.5f - 2.f), 6.f);
            c.Fill(Outline(tileShape, 1.5f), Hex(0x252C48));
            c.Fill(Rim(Grow(tileShape, -1.5f), vec2(0.f, 2.f)), vec4(1.f, 1.f, 1.f, 0.12f));
        }
    }
    Sprite floor{"gym_floor", std::move(c)};
    floor.tiled = true;
    return floor;
}

// Diagonal bands `period` apart, `halfWidth` thick, as a distance across the bands.
Sdf Stripes(float period, float halfWidth) {
    return [=](vec2 p) {
        float u = std::fmod((p.x + p.y) * 0.70710678f, period);
        if (u < 0.f) u += period;
        return std::abs(u - period * 0.5f) - halfWidth;
    };
}

// A grid of round dots `period` apart.
Sdf Dots(vec2 origin, float period, float radius) {
    return [=](vec2 p) {
        vec2 q = p - origin;
        q.x = std::fmod(q.x, period);
        q.y = std::fmod(q.y, period);
        if (q.x < 0.f) q.x += period;
        if (q.y < 0.f) q.y += period;
        return std::hypot(q.x - period * 0.5f, q.y - period * 0.5f) - radius;
    };
}

Sprite TimingBar() {
    // Drawn at twice the size it is shown at: the bar is 440 units wide on the toss screen and
    // its zones sit where the arrow reads them, green within 35 units of the centre, yellow
    // within 125, red beyond. Each kind of zone has its own pattern as well as its colour, so
    // the bar reads without telling colours apart: red is hatched, yellow dotted, green plain
    // with a star in the middle.
    constexpr float s = 2.f;
    Canvas c(static_cast<int>(440 * s), static_cast<int>(56 * s));
    vec2 center(220.f * s, 28.f * s);
    Sdf frame = Box(center, vec2(218.f, 26.f) * s, 24.f * s);
    c.Fill(Translate(frame, vec2(0.f, 3.f * s)), vec4(0.f, 0.f, 0.05f, 0.3f), 2.f * s);
    c.Fill(frame, kInk);
    Sdf track = Box(center, vec2(212.f, 20.f) * s, 19.f * s);
    enum class Pattern { Hatch, Dots, Plain };
    struct Zone {
        float from, to;
        Material m;
        Pattern pattern;
    };
    const Zone zones[] = {{-220.f, -125.f, palette::Red(), Pattern::Hatch},
                          {-125.f, -35.f, palette::Gold(), Pattern::Dots},
                          {-35.f, 35.f, palette::Green(), Pattern::Plain},
                          {35.f, 125.f, palette::Gold(), Pattern::Dots},
                          {125.f, 220.f, palette::Red(), Pattern::Hatch}};
    for (const Zone& z : zones) {
        Sdf band = Intersect(track, Box(vec2(center.x + (z.from + z.to) * 0.5f * s, center.y),
                                        vec2((z.to - z.from) * 0.5f * s, 30.f * s)));
        c.Fill(band, Vertical(8.f * s, 48.f * s, z.m.light, z.m.dark));
        switch (z.pattern) {
            case Pattern::Hatch:
                c.Fill(Intersect(band, Stripes(14.f * s, 3.2f * s)), WithAlpha(z.m.outline, 0.55f));
                break;
            case Pattern::Dots:
                c.Fill(
                    Intersect(band, Dots(vec2(center.x, center.y - 6.f * s), 12.f * s, 2.6f * s)),
                    WithAlpha(z.m.outline, 0.45f));
                break;
            case Pattern::Plain:
                c.Fill(Star(center, 5, 14.f * s, 6.f * s), vec4(1.f, 1.f, 1.f, 0.9f));
                break;
        }
    }
    for (float x : {-125.f, -35.f, 35.f, 125.f})
        c.Fill(Intersect(track, Box(vec2(center.x + x * s, center.y), vec2(1.5f * s, 30.f * s))),
               WithAlpha(kInk, 0.8f));
    c.Fill(Intersect(track, Box(vec2(center.x, 16.f * s), vec2(205.f * s, 5.f * s), 5.f * s)),
           vec4(1.f, 1.f, 1.f, 0.3f));
    c.Fill(Rim(track, vec2(0.f, -3.f * s)), vec4(0.f, 0.f, 0.05f, 0.25f));
    return {"timing_bar", std::move(c)};
}

Sprite DarkPill() {
    // Behind the HUD counters and the floating notice line; stretches sideways.
    Canvas c(96, 64);
    vec2 half = c.Size() * 0.5f;
    Sdf pill = Box(half, half, half.y);
    c.Fill(pill, Vertical(0.f, 64.f, Hex(0x1B2340, 0.72f), Hex(0x111730, 0.78f)));
    c.Fill(Outline(Box(half, half - 2.5f, half.y - 2.5f), 1.2f), vec4(1.f, 1.f, 1.f, 0.18f));
    return {"pill_dark", std::move(c), {32, 30, 32, 30}};
}

}  // namespace

void AddScreens(SpriteList& out, const Font& font) {
    out.push_back(DarkPill());
    out.push_back(TimingBar());
    out.push_back(Logo(font));
    out.push_back(LoadingBackground());
    out.push_back(GymFloor());
}

}  // namespace sprites
