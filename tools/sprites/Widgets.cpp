// Panels, buttons, bars, toggles, stars and small markers. Drawn in pixels (scale 1) at the
// 1080-wide reference size; the 9-slice ones keep their rounded corners inside the borders.

#include <algorithm>

#include "tools/sprites/Sprites.h"
#include "tools/sprites/Style.h"

namespace sprites {

namespace {

const vec4 kWhite(1.f);
const vec4 kInk = Hex(0x1B2340);  // dark navy used for every frame line

// Serves as both the centre and the half extent of a box that fills the whole canvas.
vec2 Mid(const Canvas& c) {
    return c.Size() * 0.5f;
}

// A push button seen from the front: dark frame, a deeper "lip" along the bottom that makes it
// look raised, a gradient face and a soft gloss band over its upper half.
Canvas GlossyButton(int width, int height, float radius, const Material& m) {
    Canvas c(width, height);
    // The layers go from back to front, each covering most of the one before. What stays uncovered
    // becomes the frame and the lip, so the order of the fills matters.
    vec2 half = Mid(c);
    const float frame = 4.f;
    const float lip = 10.f;
    c.Fill(Box(half, half, radius), m.outline);
    // Taking the frame width off the radius as well keeps the inner corners concentric with the
    // outer ones, so the frame is equally thick around the bend.
    Sdf inner = Box(half, half - frame, radius - frame);
    c.Fill(inner, Shade(m.dark, 0.78f));
    // Moved up by half the lip and shortened by the same amount, so the top edge stays on the
    // frame and just the bottom rises. At height 128 the centre is 59 and the half height 55, so
    // the face spans 4 to 114 and the darker fill shows from 114 to 124 as the lip.
    Sdf face =
        Box(half - vec2(0.f, lip * 0.5f), half - vec2(frame, frame + lip * 0.5f), radius - frame);
    float faceTop = frame;
    float faceBottom = static_cast<float>(height) - frame - lip;
    c.Fill(face, Vertical(faceTop, faceBottom, m.light, m.dark));
    c.Fill(Rim(face, vec2(0.f, -3.f)), WithAlpha(Shade(m.dark, 0.85f), 0.5f));
    // For a height of 128 this is 110 * 0.42 = 46.2, so the gloss runs from y = 9 to 55.2. Its
    // corner radius is capped at half that height, here 23.1 instead of 30, because a box can't be
    // rounder than that.
    float glossHeight = (faceBottom - faceTop) * 0.42f;
    Sdf gloss = Box(vec2(half.x, faceTop + 5.f + glossHeight * 0.5f),
                    vec2(half.x - frame - 9.f, glossHeight * 0.5f),
                    std::min(radius - 10.f, glossHeight * 0.5f));
    c.Fill(gloss, Vertical(faceTop + 5.f, faceTop + 5.f + glossHeight, vec4(1.f, 1.f, 1.f, 0.5f),
                           vec4(1.f, 1.f, 1.f, 0.12f)));
    // Drawn last so that the gloss doesn't wash over the bright edge.
    c.Fill(Rim(Grow(face, -1.f), vec2(0.f, 2.5f)), vec4(1.f, 1.f, 1.f, 0.55f));
    return c;
}

Sprite Button(const std::string& name, const Material& m) {
    // The borders must contain everything that may not stretch: 44 clears the corner radius of 40,
    // and the bottom takes 52 because the face's corners sit above the 10 pixel lip and the 4
    // pixel frame.
    return {name, GlossyButton(160, 128, 40.f, m), {44, 44, 44, 52}};
}

// The white face ends at y = 90, so the last 6 rows of the grey-blue base show as a lower edge. It
// is marked tintable, which is why its colours stay close to white.
Sprite Panel() {
    Canvas c(96, 96);
    vec2 half = Mid(c);
    c.Fill(Box(half, half, 28.f), Hex(0xDCE2EC));
    Sdf face = Box(half - vec2(0.f, 3.f), half - vec2(0.f, 3.f), 28.f);
    c.Fill(face, Vertical(0.f, 90.f, kWhite, Hex(0xF4F6FA)));
    return {"panel", std::move(c), {36, 36, 36, 36}, true};
}

// Both gradient colours have alpha 0.9, so what lies behind shows through a little. The thin line
// is inset by 5, and its radius drops from 28 to 23 to follow the same corner.
Sprite PanelDark() {
    Canvas c(96, 96);
    vec2 half = Mid(c);
    c.Fill(Box(half, half, 28.f), Vertical(0.f, 96.f, Hex(0x2A3560, 0.9f), Hex(0x1A2142, 0.9f)));
    c.Fill(Outline(Box(half, half - 5.f, 23.f), 1.5f), Hex(0x6F82C0, 0.55f));
    return {"panel_dark", std::move(c), {36, 36, 36, 36}};
}

Sprite PopupFrame() {
    Canvas c(256, 256);
    vec2 half = Mid(c);
    const float frame = 6.f;
    const float header = 100.f;
    c.Fill(Box(half, half, 44.f), kInk);
    Sdf inner = Box(half, half - frame, 44.f - frame);
    // The gradient starts at the header's lower edge because the blue band covers everything above
    // it.
    c.Fill(inner, Vertical(header, 250.f, Hex(0xFFF9EE), Hex(0xF6E9D2)));
    Material blue = palette::Blue();
    // The plain box gives the band its straight lower edge at y = 100, and intersecting it with
    // `inner` gives it the rounded upper corners.
    Sdf band = Intersect(inner, Box(vec2(half.x, header * 0.5f), vec2(half.x, header * 0.5f)));
    c.Fill(band, Vertical(frame, header, blue.light, blue.dark));
    c.Fill(Rim(Grow(band, -1.f), vec2(0.f, 3.f)), vec4(1.f, 1.f, 1.f, 0.5f));
    // Gloss over the upper half of the header.
    c.Fill(Intersect(band, Box(vec2(half.x, 12.f + 20.f), vec2(half.x - 22.f, 20.f), 20.f)),
           Vertical(12.f, 52.f, vec4(1.f, 1.f, 1.f, 0.35f), vec4(1.f, 1.f, 1.f, 0.05f)));
    // Seam between header and body: a dark line with a soft shadow falling onto the body.
    c.Fill(Intersect(inner, Box(vec2(half.x, header + 7.f), vec2(half.x, 6.f))),
           vec4(0.f, 0.f, 0.1f, 0.12f), 3.f);
    // Spans y = 99 to 104, so it overlaps the end of the band and hides the join. It has to come
    // after the soft shadow, which would otherwise darken it.
    c.Fill(Intersect(inner, Box(vec2(half.x, header + 1.5f), vec2(half.x, 2.5f))), kInk);
    // The top border of 124 holds the header, the seam and its shadow, which fades out a little
    // below y = 113. A smaller one would let the seam stretch with the body.
    return {"popup_frame", std::move(c), {56, 124, 56, 56}};
}

Sprite BarBackground() {
    Canvas c(96, 44);
    vec2 half = Mid(c);
    // A radius of half the height makes the ends full half circles. The side borders of 22 equal
    // that radius, so widening the bar leaves the ends round.
    Sdf track = Box(half, half, half.y);
    c.Fill(track, kInk);
    Sdf inner = Box(half, half - 3.f, half.y - 3.f);
    c.Fill(inner, Vertical(3.f, 41.f, Hex(0x2B3560), Hex(0x3A4778)));
    c.Fill(Rim(inner, vec2(0.f, 5.f)), vec4(0.f, 0.f, 0.05f, 0.35f));
    return {"bar_bg", std::move(c), {22, 20, 22, 20}};
}

// White to light grey and tintable, so one sprite can serve bars of different colours. The side
// borders of 18 match the radius of the round ends.
Sprite BarFill() {
    Canvas c(96, 36);
    vec2 half = Mid(c);
    Sdf body = Box(half, half, half.y);
    c.Fill(body, Vertical(0.f, 36.f, kWhite, Hex(0xC9D0DC)));
    c.Fill(Rim(body, vec2(0.f, -4.f)), vec4(0.f, 0.f, 0.1f, 0.18f));
    Sdf shine = Box(vec2(half.x, 10.f), vec2(half.x - 10.f, 4.f), 4.f);
    c.Fill(shine, vec4(1.f, 1.f, 1.f, 0.85f));
    return {"bar_fill", std::move(c), {18, 16, 18, 16}, true};
}

// Both states share the track and the knob size and differ in colours, label and knob position, so
// swapping the sprites doesn't shift the outline. The font must be loaded, as the label is part of
// the image.
Sprite Toggle(bool on, const Font& font) {
    Canvas c(144, 72);
    vec2 half = Mid(c);
    Material m = on ? palette::Green() : palette::Gray();
    // The inset of 2 leaves a transparent margin for the smoothed edge of the track.
    Sdf track = Box(half, half - 2.f, half.y - 2.f);
    c.Fill(track, m.outline);
    Sdf inner = Box(half, half - 6.f, half.y - 6.f);
    c.Fill(inner, Vertical(6.f, 66.f, Shade(m.dark, 0.9f), m.light));
    c.Fill(Rim(inner, vec2(0.f, 5.f)), vec4(0.f, 0.f, 0.05f, 0.25f));
    TextShape label = font.Layout(on ? "ON" : "OFF", 24.f, 1.f);
    // The label sits on the side the knob leaves free: when on, the knob covers x = 80 to 136 and
    // the text is centred at 50; when off, the knob covers 8 to 64 and the text is centred at 96.
    vec2 labelCenter(on ? 50.f : 96.f, half.y);
    c.Fill(CenteredText(label, labelCenter + vec2(0.f, 1.5f), 0.5f), vec4(0.f, 0.f, 0.1f, 0.3f));
    c.Fill(CenteredText(label, labelCenter, 0.5f), kWhite);
    vec2 knob(on ? 108.f : 36.f, half.y);
    c.Fill(Circle(knob + vec2(0.f, 3.f), 28.f), vec4(0.f, 0.f, 0.05f, 0.35f), 2.f);
    c.Fill(Circle(knob, 28.f), m.outline);
    c.Fill(Circle(knob, 25.f), Vertical(knob.y - 25.f, knob.y + 25.f, kWhite, Hex(0xD5DCE6)));
    c.Fill(Rim(Circle(knob, 24.f), vec2(0.f, 3.f)), vec4(1.f, 1.f, 1.f, 0.9f));
    return {on ? "toggle_on" : "toggle_off", std::move(c)};
}

Sprite NotificationBadge(const Font& font) {
    Canvas c(56, 56);
    // One pixel above the middle, to leave room for the shadow: the outline ends at y = 27 + 24 =
    // 51, and a drop and blur of 2 each still fit into 56.
    vec2 center(28.f, 27.f);
    Look look;
    look.outline = 3.f;
    look.shadowDrop = 2.f;
    look.shadowBlur = 2.f;
    look.gloss = 0.35f;
    Material red = palette::Red();
    // This copy's outline is now white, so the thin ring below asks the palette again for the dark
    // tone.
    red.outline = kWhite;
    DrawBase(c, Circle(center, 21.f), kWhite, look);
    // Lies on the outer edge of the white outline, 21 + 3 = 24, to set it off against light
    // backgrounds. The face comes afterwards and doesn't reach it.
    c.Fill(Outline(Circle(center, 24.f), 0.8f), WithAlpha(palette::Red().outline, 0.6f));
    DrawFace(c, Circle(center, 21.f), red, look);
    TextShape mark = font.Layout("!", 32.f);
    c.Fill(CenteredText(mark, center + vec2(0.f, 1.5f), 0.5f), WithAlpha(red.outline, 0.4f));
    c.Fill(CenteredText(mark, center, 0.5f), kWhite);
    return {"badge_red", std::move(c)};
}

// `radius` is the reach of the finished star: for 40 the thin star has tips at 35, and growing it
// by 5 brings them back to 40.
Sdf StarShape(vec2 center, float radius) {
    // A thinner star grown outwards gets round tips, friendlier than sharp points.
    return Grow(Star(center, 5, radius - 5.f, (radius - 5.f) * 0.46f), 5.f);
}

Sprite StarOn() {
    Canvas c(96, 96);
    Look look;
    look.outline = 4.f;
    look.gloss = 0.3f;
    look.rim = 3.f;
    DrawBody(c, StarShape(vec2(48.f, 49.f), 40.f), palette::Gold(), look);
    return {"star_on", std::move(c)};
}

// Uses the same shape, centre and outline width as StarOn, so the two can be exchanged in place.
// With a shadow alpha of 0 and a darker upper rim it looks like an empty socket.
Sprite StarOff() {
    Canvas c(96, 96);
    Look look;
    look.outline = 4.f;
    look.shadowAlpha = 0.f;
    look.rim = 0.f;
    look.shade = 0.f;
    Sdf star = StarShape(vec2(48.f, 49.f), 40.f);
    DrawBase(c, star, kInk, look);
    c.Fill(star, Vertical(10.f, 90.f, Hex(0x3A4470), Hex(0x4F5B8C)));
    c.Fill(Rim(star, vec2(0.f, 5.f)), vec4(0.f, 0.f, 0.05f, 0.4f));
    return {"star_off", std::move(c)};
}

Sprite ArrowSelector() {
    Canvas c(72, 72);
    // Growing the triangle by 6 rounds its corners. The tip moves from x = 54 to 60, and the
    // outline of 4 takes it to 64, inside the 72 pixel canvas.
    Sdf arrow = Grow(Polygon({{20.f, 16.f}, {54.f, 35.f}, {20.f, 54.f}}), 6.f);
    Look look;
    look.outline = 4.f;
    DrawBody(c, arrow, palette::Gold(), look);
    return {"arrow_selector", std::move(c)};
}

// Points down at the coming battle of the tournament popup and rides the keg toss timing bar.
Sprite ArrowDown() {
    Canvas c(64, 72);
    Sdf arrow = Grow(Polygon({{14.f, 16.f}, {50.f, 16.f}, {32.f, 52.f}}), 6.f);
    Look look;
    look.outline = 4.f;
    look.gloss = 0.3f;
    // Base and face are drawn separately because the outline is kInk, while DrawBody would take
    // the one that comes with the white material.
    DrawBase(c, arrow, kInk, look);
    DrawFace(c, arrow, palette::White(), look);
    return {"arrow_down", std::move(c)};
}

// One battle of the current rank block on the tournament popup.
Sprite BattleMarker() {
    Canvas c(80, 80);
    vec2 center(40.f, 38.f);
    Look look;
    look.outline = 4.f;
    look.gloss = 0.35f;
    DrawBody(c, Circle(center, 30.f), palette::Orange(), look);
    Sdf star = Grow(Star(center, 5, 15.f, 6.5f), 2.f);
    // The same star moved down by 2 in the dark outline tone acts as a drop shadow, so it has to
    // be filled before the white one.
    c.Fill(Translate(star, vec2(0.f, 2.f)), WithAlpha(palette::Orange().outline, 0.55f));
    c.Fill(star, Vertical(center.y - 17.f, center.y + 15.f, kWhite, Hex(0xFFF1D6)));
    return {"battle_marker", std::move(c)};
}

Sprite CloseX() {
    Canvas c(88, 88);
    vec2 center(44.f, 42.f);
    Look look;
    look.outline = 4.f;
    look.gloss = 0.35f;
    DrawBody(c, Circle(center, 34.f), palette::Red(), look);
    const float arm = 13.f;
    // Both strokes are joined into one field before filling. Filled one by one, the translucent
    // shadow would be darker where they cross.
    Sdf cross = Union({Capsule(center - vec2(arm), center + vec2(arm), 5.5f),
                       Capsule(center + vec2(-arm, arm), center + vec2(arm, -arm), 5.5f)});
    c.Fill(Translate(cross, vec2(0.f, 2.5f)), WithAlpha(palette::Red().outline, 0.6f));
    c.Fill(cross, Vertical(center.y - arm, center.y + arm, kWhite, Hex(0xF1E4E6)));
    return {"close_x", std::move(c)};
}

// Square tiles behind the stat icons of the upgrade buttons: ready, too expensive, maxed out.
Sprite IconBackground(const std::string& name, const Material& m) {
    // No borders are given, so unlike Button this one is meant to be shown whole, not cut into
    // nine slices.
    return {name, GlossyButton(112, 112, 30.f, m)};
}

Sprite WhiteCircle() {
    Canvas c(64, 64);
    // A radius of 31 in a half width of 32 leaves one pixel for the smoothed edge.
    c.Fill(Circle(vec2(32.f), 31.f), kWhite);
    return {"circle", std::move(c), {}, true};
}

Sprite Sparkle() {
    Canvas c(64, 64);
    vec2 center(32.f);
    // A soft halo goes down first and the crisp rays on top. The smaller star is turned by 0.785
    // radians, an eighth of a turn, so its rays point between the long ones.
    c.Fill(Circle(center, 10.f), vec4(1.f, 1.f, 1.f, 0.55f), 10.f);
    Sdf rays = Union(
        {Grow(Star(center, 4, 28.f, 5.f), 1.f), Grow(Star(center, 4, 14.f, 4.f, 0.785f), 0.5f)});
    c.Fill(rays, kWhite);
    return {"sparkle", std::move(c), {}, true};
}

Sprite Glow() {
    Canvas c(128, 128);
    vec2 center(64.f);
    // Alpha halves by 35 percent of the radius and reaches 0 at the rim, so the disc has a bright
    // core and no visible edge.
    c.Fill(Circle(center, 63.f), Radial(center, 63.f,
                                        {{0.f, vec4(1.f, 1.f, 1.f, 0.9f)},
                                         {0.35f, vec4(1.f, 1.f, 1.f, 0.45f)},
                                         {1.f, vec4(1.f, 1.f, 1.f, 0.f)}}));
    return {"glow", std::move(c), {}, true};
}

}  // namespace

// The order here carries over to the manifest and the contact sheet. Each name becomes a key in
// the manifest and, for a sprite kept out of the atlas, a file name, so it must be unique across
// all groups.
void AddWidgets(SpriteList& out, const Font& font) {
    out.push_back(Panel());
    out.push_back(PanelDark());
    out.push_back(PopupFrame());
    out.push_back(Button("button_green", palette::Green()));
    out.push_back(Button("button_orange", palette::Orange()));
    out.push_back(Button("button_blue", palette::Blue()));
    out.push_back(Button("button_red", palette::Red()));
    out.push_back(Button("button_gray", palette::Gray()));
    out.push_back(BarBackground());
    out.push_back(BarFill());
    out.push_back(Toggle(true, font));
    out.push_back(Toggle(false, font));
    out.push_back(NotificationBadge(font));
    out.push_back(StarOn());
    out.push_back(StarOff());
    out.push_back(ArrowSelector());
    out.push_back(ArrowDown());
    out.push_back(BattleMarker());
    out.push_back(CloseX());
    out.push_back(IconBackground("icon_bg_default", palette::Blue()));
    out.push_back(IconBackground("icon_bg_disabled", palette::Gray()));
    out.push_back(IconBackground("icon_bg_max", palette::Gold()));
    out.push_back(WhiteCircle());
    out.push_back(Sparkle());
    out.push_back(Glow());
}

}  // namespace sprites
