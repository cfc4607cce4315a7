// Glyph icons: currency, settings, body parts, stats and actions. Each is designed on a 100 x 100
// grid and rendered at 160 px, so every icon shares the same outline width and shadow; the few
// the house ads show large are rendered at that size too.

#include <cmath>
#include <numbers>

#include "tools/sprites/Sprites.h"
#include "tools/sprites/Style.h"

namespace sprites {

namespace {

constexpr int kIconPixels = 160;
// The house ads show an icon across most of their panel (420 of the
// reference screen's units): drawn from the 160 px icon it would be
// stretched, so those icons are rendered again at that size.
constexpr int kAdArtPixels = 420;
constexpr float kPi = std::numbers::pi_v<float>;
const vec4 kWhite(1.f);

// The canvas scale is pixels per design unit: 160 px gives 1.6 and 420 px gives 4.2. Drawing code
// stays in 0 to 100 coordinates at either size, with y growing downwards.
Canvas IconCanvas(int pixels = kIconPixels) {
    return Canvas(pixels, pixels, pixels / 100.f);
}

// Lengths are design units, so outline and shadow grow with the canvas: the 4 unit outline covers
// 6.4 px on a 160 px icon and 16.8 px on a 420 px one.
Look IconLook() {
    Look look;
    look.outline = 4.f;
    look.shadowDrop = 3.5f;
    look.shadowBlur = 2.f;
    return look;
}

// Thin strokes (speed lines, vibration marks) need a thinner outline and rims to stay crisp.
Look LineLook() {
    // Starting from IconLook keeps the fields not set here, such as the shadow blur, in step with
    // the other icons.
    Look look = IconLook();
    look.outline = 2.5f;
    look.shadowDrop = 2.f;
    look.rim = 1.f;
    look.shade = 1.f;
    return look;
}

// Parts of one object: a single outline and shadow around all of them, then each face.
void DrawParts(Canvas& c, const std::vector<std::pair<Sdf, Material>>& parts, vec4 outline,
               const Look& look) {
    std::vector<Sdf> shapes;
    for (const auto& part : parts) shapes.push_back(part.first);
    // The base of the whole union goes down before any face; a base per part would run its outline
    // across faces already painted. Faces then cover one another in list order, so callers list
    // their parts back to front.
    DrawBase(c, Union(shapes), outline, look);
    for (const auto& part : parts) DrawFace(c, part.first, part.second, look);
}

// Painted in layers, each Fill covering part of the last: coin body, sunken face with its two
// edges, dollar sign, sparkle. The face radius of 31 inside the body's 41 leaves a raised rim 10
// units wide.
Sprite Coin(const Font& font) {
    Canvas c = IconCanvas();
    Material gold = palette::Gold();
    Look look = IconLook();
    vec2 center(50.f, 48.f);
    DrawBody(c, Circle(center, 41.f), gold, look);
    // The embossed face sits lower than the rim: dark edge on top, lit edge below.
    Sdf face = Circle(center, 31.f);
    // The gradient spans exactly the face, y 17 to 79, and gets lighter going down, the reverse of
    // the raised dollar sign, which is lightest at its top.
    c.Fill(face, Vertical(center.y - 31.f, center.y + 31.f, Hex(0xF2A100), Hex(0xFFD447)));
    c.Fill(Rim(face, vec2(0.f, 3.f)), WithAlpha(gold.outline, 0.45f));
    c.Fill(Rim(face, vec2(0.f, -2.5f)), vec4(1.f, 1.f, 1.f, 0.7f));
    Sdf dollar = CenteredText(font.Layout("$", 52.f), center, 0.4f);
    // This dark copy is 1 unit fatter and 2 units lower than the sign. It has to be painted first,
    // so that it shows only as an edge, mostly below the sign.
    c.Fill(Translate(Grow(dollar, 1.f), vec2(0.f, 2.f)), WithAlpha(gold.outline, 0.55f));
    c.Fill(dollar, Vertical(center.y - 24.f, center.y + 24.f, Hex(0xFFF6B8), Hex(0xFFC21A)));
    c.Fill(Grow(Star(vec2(28.f, 24.f), 4, 7.f, 1.8f), 0.3f), vec4(1.f, 1.f, 1.f, 0.95f));
    return {"icon_coin", std::move(c)};
}

Sprite Gem() {
    Canvas c = IconCanvas();
    // The silhouette is a, b, cc, d, e, while l and r divide the line from a to d. The six facets
    // share these corners and tile the silhouette exactly, so a corner is moved here and not in a
    // single facet.
    const vec2 a(14.f, 38.f), b(30.f, 18.f), cc(70.f, 18.f), d(86.f, 38.f), e(50.f, 88.f);
    const vec2 l(38.f, 38.f), r(62.f, 38.f);
    Look look = IconLook();
    Material cyan = palette::Cyan();
    DrawBase(c, Polygon({a, b, cc, d, e}), cyan.outline, look);
    struct Facet {
        Contour points;
        uint32_t color;
    };
    const Facet facets[] = {
        {{a, b, l}, 0x8FEFFF}, {{b, cc, r, l}, 0xD6FDFF}, {{cc, d, r}, 0x52CDF5},
        {{a, l, e}, 0x2AA6E0}, {{l, r, e}, 0x67DBFF},     {{r, d, e}, 0x1A78C2},
    };
    // Two antialiased facets that merely met would each cover half of a shared edge pixel, 0.5 +
    // 0.5 * 0.5 = 0.75 together, and the dark base would show through. Growing by 0.35 units, 0.56
    // px at this scale, brings each to full coverage at the shared edge.
    for (const Facet& f : facets) c.Fill(Grow(Polygon(f.points), 0.35f), Hex(f.color));
    // Lines between the facets catch the light.
    for (const Contour& edge : std::vector<Contour>{{a, d}, {b, l, e}, {cc, r, e}, {l, r}})
        c.Fill(Stroke(edge, 0.7f), vec4(1.f, 1.f, 1.f, 0.45f));
    c.Fill(Rim(Polygon({a, b, cc, d, e}), vec2(0.f, 2.5f)), vec4(1.f, 1.f, 1.f, 0.6f));
    c.Fill(Grow(Star(vec2(36.f, 26.f), 4, 9.f, 2.f), 0.3f), kWhite);
    return {"icon_gem", std::move(c)};
}

Sprite Gear() {
    Canvas c = IconCanvas();
    vec2 center(50.f, 48.f);
    std::vector<Sdf> parts{Circle(center, 30.f)};
    for (int i = 0; i < 8; ++i) {
        float angle = kPi * 2.f * static_cast<float>(i) / 8.f;
        // The tooth spans y 4 to 22 and the disc's top is at y 18, so its foot is sunk into the
        // disc and no gap opens along the curve. Rotating this one box in 45 degree steps gives
        // all eight teeth.
        Sdf tooth = Box(center + vec2(0.f, -35.f), vec2(8.f, 9.f), 3.f);
        parts.push_back(Rotate(tooth, center, angle));
    }
    // The hole is cut from the finished union; cut from the disc alone, it could be filled again
    // by a part added later.
    Sdf gear = Subtract(Union(parts), Circle(center, 12.f));
    Look look = IconLook();
    look.gloss = 0.25f;
    DrawBody(c, gear, palette::Silver(), look);
    Sdf hub = Ring(center, 17.f, 1.5f);
    c.Fill(hub, WithAlpha(palette::Silver().outline, 0.35f));
    return {"icon_settings", std::move(c)};
}

Sprite RemoveAds(const Font& font) {
    Canvas c = IconCanvas();
    Look look = IconLook();
    vec2 center(50.f, 48.f);
    Material white = palette::White();
    DrawBody(c, Box(center, vec2(24.f, 17.f), 6.f), white, look);
    Sdf text = CenteredText(font.Layout("AD", 26.f, 0.5f), center + vec2(0.f, 1.f), 0.4f);
    c.Fill(text, Vertical(center.y - 14.f, center.y + 14.f, Hex(0x2B3A6B), Hex(0x18203F)));
    // The bar's ends lie 27 * sqrt(2), about 38.2, from the centre, practically on the ring's
    // radius of 38, so they finish within its stroke. Ring and bar form one union so that no
    // outline separates them, and they are drawn last to lie over the card and its lettering.
    Sdf ban = Union({Ring(center, 38.f, 4.5f),
                     Capsule(center + vec2(-27.f, -27.f), center + vec2(27.f, 27.f), 4.5f)});
    Look banLook = look;
    banLook.outline = 3.f;
    banLook.shade = 1.5f;
    banLook.rim = 1.5f;
    DrawBody(c, ban, palette::Red(), banLook);
    return {"icon_remove_ads", std::move(c)};
}

// Also rendered at the ad size, so the pixel count may be used for the canvas and nowhere else;
// all shapes below are in design units.
Sprite Arm(int pixels = kIconPixels) {
    Canvas c = IconCanvas(pixels);
    Material skin = palette::Skin();
    // Flexed arm: shoulder at the bottom left, elbow at the bottom right, fist up top, and a
    // clear dip between the biceps and the forearm.
    Sdf upper = TaperedCapsule(vec2(20.f, 78.f), vec2(72.f, 78.f), 14.f, 12.f);
    Sdf biceps = Circle(vec2(36.f, 62.f), 17.f);
    Sdf forearm = TaperedCapsule(vec2(74.f, 76.f), vec2(74.f, 36.f), 13.f, 9.5f);
    Sdf fist = Union({Ellipse(vec2(68.f, 24.f), vec2(15.f, 12.f)), Circle(vec2(55.f, 27.f), 6.5f)});
    // The blend widths shrink from 7 to 4 to 3: a soft swell from upper arm to biceps, then
    // tighter joints at the elbow and fist. A wide blend with the forearm would fill in the dip
    // beside the biceps.
    Sdf arm = SmoothUnion(SmoothUnion(SmoothUnion(upper, biceps, 7.f), forearm, 4.f), fist, 3.f);
    Look look = IconLook();
    DrawBody(c, arm, skin, look);
    vec4 crease = WithAlpha(skin.outline, 0.55f);
    // This arc shares the biceps circle's centre, with radius 11 against 17, so the two have to be
    // moved together.
    c.Fill(Arc(vec2(36.f, 62.f), 11.f, 0.3f * kPi, 0.8f * kPi, 1.3f), crease);
    c.Fill(Arc(vec2(57.f, 23.f), 6.f, -0.45f * kPi, 0.45f * kPi, 1.2f), crease);
    c.Fill(Stroke({{62.f, 33.f}, {70.f, 34.f}}, 1.2f), crease);
    // A sweatband on the wrist gives the arm a splash of colour.
    Sdf band = Intersect(Grow(forearm, 1.5f), Box(vec2(74.f, 45.f), vec2(20.f, 4.5f)));
    // The band is the forearm grown by 1.5 units and cut to y 40.5 to 49.5, so it follows the
    // taper and stands slightly proud of the skin. Its shadow is off because it would fall on the
    // arm, which already has one of its own.
    Look bandLook = look;
    bandLook.shadowAlpha = 0.f;
    bandLook.outline = 2.5f;
    bandLook.rim = 1.5f;
    bandLook.shade = 1.5f;
    DrawBody(c, band, palette::Red(), bandLook);
    return {"icon_arm", std::move(c)};
}

Sprite Leg() {
    Canvas c = IconCanvas();
    Material skin = palette::Skin();
    // Bent leg in profile: thigh down to the right, shin back to the left, foot forward.
    Sdf thigh = TaperedCapsule(vec2(30.f, 22.f), vec2(62.f, 50.f), 16.f, 12.f);
    Sdf quad = Rotate(Ellipse(vec2(47.f, 31.f), vec2(19.f, 12.f)), vec2(47.f, 31.f), 0.75f);
    Sdf shin = TaperedCapsule(vec2(62.f, 52.f), vec2(46.f, 80.f), 11.f, 7.f);
    Sdf calf = Rotate(Ellipse(vec2(52.f, 62.f), vec2(7.f, 12.f)), vec2(52.f, 62.f), 0.55f);
    Sdf leg = SmoothUnion(SmoothUnion(SmoothUnion(thigh, quad, 5.f), shin, 4.f), calf, 4.f);
    // The thigh's round end reaches up to y 6 (22 - 16); the box starts at y 10 and trims it flat.
    leg = Intersect(leg, Box(vec2(50.f, 54.f), vec2(46.f, 44.f)));
    Sdf shoe = Union(
        {BoxCorners(vec2(56.f, 84.f), vec2(19.f, 7.f), 7.f, 3.f), Circle(vec2(44.f, 80.f), 9.f)});
    Sdf sole = Box(vec2(56.f, 91.f), vec2(20.f, 3.f), 2.5f);
    // Built from the same thigh and quad blend as the leg, 2 units larger, so the cloth keeps
    // covering the skin if those shapes change.
    Sdf shorts = Intersect(Grow(SmoothUnion(thigh, quad, 5.f), 2.f),
                           HalfPlane(vec2(38.f, 30.f), vec2(32.f, 28.f)));
    Look look = IconLook();
    // The shoe ends at y 91 and the sole starts at y 88, so the sole is listed last to cover the 3
    // units they share.
    DrawParts(c, {{leg, skin}, {shoe, palette::Red()}, {sole, palette::White()}}, skin.outline,
              look);
    vec4 crease = WithAlpha(skin.outline, 0.5f);
    c.Fill(Arc(vec2(48.f, 44.f), 12.f, 0.05f * kPi, 0.45f * kPi, 1.2f), crease);
    c.Fill(Arc(vec2(44.f, 62.f), 10.f, -0.2f * kPi, 0.2f * kPi, 1.2f), crease);
    Look shortsLook = look;
    shortsLook.shadowAlpha = 0.f;
    shortsLook.outline = 3.f;
    // Drawn after the skin creases, so that any crease reaching under the shorts is hidden.
    DrawBody(c, shorts, palette::Blue(), shortsLook);
    c.Fill(Stroke({{50.f, 82.f}, {56.f, 78.f}}, 1.2f), kWhite);
    c.Fill(Stroke({{56.f, 84.f}, {62.f, 80.f}}, 1.2f), kWhite);
    return {"icon_leg", std::move(c)};
}

Sprite Body() {
    Canvas c = IconCanvas();
    Material skin = palette::Skin();
    // Front view of a V-shaped torso: round shoulders, chest, six-pack, shorts at the waist.
    Sdf trunk = Grow(
        Polygon(
            {{20.f, 32.f}, {80.f, 32.f}, {70.f, 58.f}, {64.f, 88.f}, {36.f, 88.f}, {30.f, 58.f}}),
        3.f);
    Sdf shoulders = Union({Circle(vec2(20.f, 38.f), 12.f), Circle(vec2(80.f, 38.f), 12.f)});
    Sdf traps = Grow(
        Polygon(
            {{40.f, 12.f}, {60.f, 12.f}, {62.f, 22.f}, {78.f, 28.f}, {22.f, 28.f}, {38.f, 22.f}}),
        2.f);
    Sdf body = SmoothUnion(SmoothUnion(trunk, shoulders, 6.f), traps, 5.f);
    body = Intersect(body, Box(vec2(50.f, 50.f), vec2(46.f, 46.f)));
    // Half a unit wider than the trunk, so that no fringe of skin shows beside the cloth, and
    // limited to y 84 and below.
    Sdf shorts = Intersect(Grow(trunk, 0.5f), Box(vec2(50.f, 92.f), vec2(40.f, 8.f)));
    Look look = IconLook();
    DrawParts(c, {{body, skin}}, skin.outline, look);
    vec4 line = WithAlpha(skin.outline, 0.5f);
    c.Fill(Arc(vec2(38.f, 36.f), 12.f, 0.2f * kPi, 0.8f * kPi, 1.3f), line);
    c.Fill(Arc(vec2(62.f, 36.f), 12.f, 0.2f * kPi, 0.8f * kPi, 1.3f), line);
    c.Fill(Stroke({{50.f, 32.f}, {50.f, 46.f}}, 1.f), line);
    c.Fill(Arc(vec2(20.f, 38.f), 8.f, 0.3f * kPi, 0.9f * kPi, 1.1f), line);
    c.Fill(Arc(vec2(80.f, 38.f), 8.f, 0.1f * kPi, 0.7f * kPi, 1.1f), line);
    for (int row = 0; row < 3; ++row) {
        // Stepping by 2 skips 0 and gives one pad at x 44 and one at x 56.
        for (int side = -1; side <= 1; side += 2) {
            vec2 at(50.f + static_cast<float>(side) * 6.f, 56.f + static_cast<float>(row) * 9.5f);
            // Half widths run 4.8, 4.4 and 4.0 down the rows, following the narrowing waist. Pads
            // are 7.6 units tall at a pitch of 9.5, which leaves 1.9 units between rows.
            Sdf pack = Box(at, vec2(4.8f - 0.4f * static_cast<float>(row), 3.8f), 3.f);
            c.Fill(pack, WithAlpha(Shade(skin.dark, 0.9f), 0.55f));
            c.Fill(Rim(pack, vec2(0.f, 1.5f)), vec4(1.f, 1.f, 1.f, 0.45f));
        }
    }
    Look shortsLook = look;
    shortsLook.shadowAlpha = 0.f;
    shortsLook.outline = 0.f;
    // A face without a base: the shorts lie within the torso's outline, and a second outline or
    // shadow would cut across the body.
    DrawFace(c, shorts, palette::Blue(), shortsLook);
    // The waistband runs from y 83.8 to 86.2 and so covers the straight cut at the top of the
    // shorts.
    c.Fill(Intersect(Grow(trunk, 0.5f), Box(vec2(50.f, 85.f), vec2(40.f, 1.2f))),
           WithAlpha(palette::Blue().outline, 0.9f));
    return {"icon_body", std::move(c)};
}

Sprite Stamina(int pixels = kIconPixels) {
    Canvas c = IconCanvas(pixels);
    // One closed contour, down the left side to the tip at y 92 and back up the right. Growing it
    // by 2 rounds the corners and makes the bolt span y 6 to 94.
    Sdf bolt = Grow(Polygon({{58.f, 8.f},
                             {22.f, 56.f},
                             {46.f, 56.f},
                             {36.f, 92.f},
                             {78.f, 40.f},
                             {53.f, 40.f},
                             {66.f, 8.f}}),
                    2.f);
    Look look = IconLook();
    look.gloss = 0.3f;
    DrawBody(c, bolt, palette::Gold(), look);
    return {"icon_stamina", std::move(c)};
}

Sprite Speed() {
    Canvas c = IconCanvas();
    Look look = IconLook();
    Material blue = palette::Blue();
    for (int i = 0; i < 3; ++i) {
        float y = 40.f + static_cast<float>(i) * 12.f;
        // The lines start at x 4, 10 and 4. With its round cap the middle one reaches x 27, about
        // where the heel begins, so the lines are drawn before the shoe.
        float x0 = 4.f + static_cast<float>(i % 2) * 6.f;
        DrawBody(c, Capsule(vec2(x0, y), vec2(x0 + 14.f, y), 3.f), blue, LineLook());
    }
    Sdf upper = Grow(Polygon({{30.f, 68.f},
                              {32.f, 38.f},
                              {46.f, 34.f},
                              {52.f, 46.f},
                              {72.f, 52.f},
                              {88.f, 58.f},
                              {92.f, 68.f}}),
                     4.f);
    Sdf sole = Box(vec2(61.f, 74.f), vec2(35.f, 6.f), 5.5f);
    // Cutting the cap out of the upper keeps its edge on the shoe's silhouette. It is listed after
    // the upper to lie over it, and the sole comes last to hide the bottom edge of both.
    Sdf toeCap = Intersect(upper, Circle(vec2(92.f, 70.f), 16.f));
    DrawParts(c, {{upper, palette::Red()}, {toeCap, palette::White()}, {sole, palette::White()}},
              palette::Red().outline, look);
    // Laces and the side stripe.
    for (int i = 0; i < 3; ++i) {
        // Each lace starts 6 units right of and 2.5 below the last, keeping to the sloping front
        // of the shoe.
        vec2 at(50.f + static_cast<float>(i) * 6.f, 44.f + static_cast<float>(i) * 2.5f);
        c.Fill(Capsule(at, at + vec2(4.f, 6.f), 1.6f), kWhite);
    }
    c.Fill(Stroke({{36.f, 62.f}, {52.f, 58.f}, {70.f, 62.f}}, 2.2f), Hex(0xFFE45C));
    return {"icon_speed", std::move(c)};
}

Sprite Weight(int pixels = kIconPixels) {
    Canvas c = IconCanvas(pixels);
    vec2 center(50.f, 50.f);
    const float tilt = -0.35f;
    // Parts are laid out level and then turned by about 20 degrees. Each must go through here,
    // with the same centre and angle, or it would no longer line up with the bar.
    auto place = [&](Sdf s) { return Rotate(std::move(s), center, tilt); };
    Sdf bar = place(Capsule(vec2(12.f, 50.f), vec2(88.f, 50.f), 4.5f));
    Sdf innerPlates = place(Union({Box(vec2(30.f, 50.f), vec2(6.f, 21.f), 3.5f),
                                   Box(vec2(70.f, 50.f), vec2(6.f, 21.f), 3.5f)}));
    // The outer plates reach in to x 25 and the inner ones start at x 24; the one unit overlap
    // closes the gap, and the inner plates are listed later to lie on top.
    Sdf outerPlates = place(Union({Box(vec2(20.f, 50.f), vec2(5.f, 15.f), 3.f),
                                   Box(vec2(80.f, 50.f), vec2(5.f, 15.f), 3.f)}));
    // Spans x 38 to 62, which leaves 2 units of bare bar before the plates on either side, and
    // stands 1 unit proud of the bar above and below.
    Sdf grip = place(Box(vec2(50.f, 50.f), vec2(12.f, 5.5f), 3.f));
    Look look = IconLook();
    DrawParts(c,
              {{bar, palette::Silver()},
               {outerPlates, palette::Steel()},
               {innerPlates, palette::Steel()},
               {grip, palette::Orange()}},
              palette::Steel().outline, look);
    return {"icon_weight", std::move(c)};
}

Sprite Music() {
    Canvas c = IconCanvas();
    Sdf heads =
        Union({Rotate(Ellipse(vec2(30.f, 76.f), vec2(13.f, 9.5f)), vec2(30.f, 76.f), -0.35f),
               Rotate(Ellipse(vec2(70.f, 68.f), vec2(13.f, 9.5f)), vec2(70.f, 68.f), -0.35f)});
    // The stems end at the height of the head centres, and their outer edges, x 36 and 83, are
    // also the ends of the beam. All of it is drawn as one union, so no outline appears at the
    // joints.
    Sdf stems =
        Union({Box(vec2(39.5f, 48.f), vec2(3.5f, 28.f)), Box(vec2(79.5f, 40.f), vec2(3.5f, 28.f))});
    Sdf beam = Polygon({{36.f, 22.f}, {83.f, 12.f}, {83.f, 26.f}, {36.f, 36.f}});
    Look look = IconLook();
    look.gloss = 0.2f;
    DrawBody(c, Union({heads, stems, beam}), palette::Purple(), look);
    return {"icon_music", std::move(c)};
}

Sprite Speaker() {
    Canvas c = IconCanvas();
    Sdf body =
        Union({Box(vec2(22.f, 50.f), vec2(10.f, 13.f), 3.f),
               Grow(Polygon({{28.f, 38.f}, {50.f, 20.f}, {50.f, 80.f}, {28.f, 62.f}}), 3.f)});
    // Both waves are centred just behind the cone's front edge, at radii 17 and 32, and open about
    // 50 and 54 degrees to either side of the axis.
    Sdf waves = Union({Arc(vec2(52.f, 50.f), 17.f, -0.28f * kPi, 0.28f * kPi, 4.f),
                       Arc(vec2(52.f, 50.f), 32.f, -0.3f * kPi, 0.3f * kPi, 4.f)});
    Look look = IconLook();
    DrawBody(c, Union({body, waves}), palette::Blue(), look);
    return {"icon_sound", std::move(c)};
}

Sprite Vibration() {
    Canvas c = IconCanvas();
    Look look = IconLook();
    Sdf zigzag = Stroke(
        {{20.f, 28.f}, {12.f, 36.f}, {20.f, 44.f}, {12.f, 52.f}, {20.f, 60.f}, {12.f, 68.f}}, 3.f);
    // Mirroring about x 50 carries the marks from x 12 to 20 over to x 80 to 88, so the two sides
    // cannot drift apart.
    DrawBody(c, Union({zigzag, MirrorX(zigzag, 50.f)}), palette::Orange(), LineLook());
    Sdf phone = Box(vec2(50.f, 50.f), vec2(18.f, 32.f), 7.f);
    Sdf screen = Box(vec2(50.f, 47.f), vec2(12.f, 22.f), 2.5f);
    DrawBody(c, phone, palette::Steel(), look);
    // The gradient runs between the screen's own corners, (38, 25) and (62, 69), and the glare
    // starts at the first of them, so moving the screen means changing all three.
    c.Fill(screen, Linear(vec2(38.f, 25.f), vec2(62.f, 69.f),
                          {{0.f, Hex(0xB7F4FF)}, {1.f, Hex(0x3AA0F0)}}));
    c.Fill(Polygon({{38.f, 25.f}, {50.f, 25.f}, {38.f, 45.f}}), vec4(1.f, 1.f, 1.f, 0.35f));
    c.Fill(Circle(vec2(50.f, 75.f), 2.5f), Hex(0x9AA5BA));
    return {"icon_vibration", std::move(c)};
}

Sprite Trophy(int pixels = kIconPixels) {
    Canvas c = IconCanvas(pixels);
    Material gold = palette::Gold();
    // The box keeps the ellipse between y 14 and 58, from just above its widest line to 2 units
    // short of its tip. That gives a flat mouth and a foot about 16 units wide, enough to cover
    // the top of the 10 unit stem.
    Sdf cup = Intersect(Ellipse(vec2(50.f, 16.f), vec2(27.f, 44.f)),
                        Box(vec2(50.f, 36.f), vec2(30.f, 22.f)));
    // The rings are cut at x 30 and x 70, inside the cup's sides, so their open ends vanish under
    // the cup, which is listed after them.
    Sdf handles = Union(
        {Intersect(Ring(vec2(25.f, 30.f), 11.f, 3.5f), Box(vec2(18.f, 30.f), vec2(12.f, 20.f))),
         Intersect(Ring(vec2(75.f, 30.f), 11.f, 3.5f), Box(vec2(82.f, 30.f), vec2(12.f, 20.f)))});
    Sdf stem = Box(vec2(50.f, 65.f), vec2(5.f, 8.f));
    Sdf plinth = Box(vec2(50.f, 74.f), vec2(13.f, 4.f), 2.f);
    Sdf base = Box(vec2(50.f, 85.f), vec2(22.f, 7.f), 3.f);
    Look look = IconLook();
    look.gloss = 0.25f;
    DrawParts(c,
              {{handles, gold}, {cup, gold}, {stem, gold}, {plinth, gold}, {base, palette::Red()}},
              gold.outline, look);
    c.Fill(Grow(Star(vec2(50.f, 36.f), 5, 10.f, 4.5f), 1.f), WithAlpha(gold.outline, 0.5f));
    c.Fill(Grow(Star(vec2(50.f, 35.f), 5, 10.f, 4.5f), 0.5f), Hex(0xFFF6C0));
    // AddIcons builds the large copy's name from this one, giving ad_icon_fight.
    return {"icon_fight", std::move(c)};
}

Sprite Video() {
    Canvas c = IconCanvas();
    Material purple = palette::Purple();
    Sdf body = Box(vec2(42.f, 50.f), vec2(32.f, 25.f), 9.f);
    // Growing by 2.5 brings the lens back to x 73.5, just inside the body's edge at x 74, so the
    // shared base joins both into one silhouette.
    Sdf lens = Grow(Polygon({{76.f, 44.f}, {92.f, 32.f}, {92.f, 68.f}, {76.f, 56.f}}), 2.5f);
    Look look = IconLook();
    look.gloss = 0.25f;
    DrawParts(c, {{body, purple}, {lens, purple}}, purple.outline, look);
    Sdf play = Grow(Polygon({{34.f, 37.f}, {56.f, 50.f}, {34.f, 63.f}}), 2.5f);
    c.Fill(Translate(play, vec2(0.f, 2.f)), WithAlpha(purple.outline, 0.5f));
    c.Fill(play, Vertical(35.f, 65.f, kWhite, Hex(0xE6DDF7)));
    return {"icon_video", std::move(c)};
}

}  // namespace

void AddIcons(SpriteList& out, const Font& font) {
    out.push_back(Coin(font));
    out.push_back(Gem());
    out.push_back(Gear());
    out.push_back(RemoveAds(font));
    out.push_back(Arm());
    out.push_back(Leg());
    out.push_back(Body());
    out.push_back(Stamina());
    out.push_back(Speed());
    out.push_back(Weight());
    out.push_back(Music());
    out.push_back(Speaker());
    out.push_back(Vibration());
    out.push_back(Trophy());
    out.push_back(Video());
    // Elements of a braced list are const, so each sprite is copied before it is renamed and moved
    // on. The prefix keeps the large renderings apart from the 160 px ones, which the same
    // functions have already added under the plain names.
    for (Sprite art :
         {Trophy(kAdArtPixels), Arm(kAdArtPixels), Weight(kAdArtPixels), Stamina(kAdArtPixels)}) {
        art.name = "ad_" + art.name;
        out.push_back(std::move(art));
    }
}

}  // namespace sprites
