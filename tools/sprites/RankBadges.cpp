// Tournament rank badges: a shield per block of five opponents. Each rank steps up in metal
// (bronze, silver, gold, platinum, diamond, master, grandmaster, champion), in chevrons, and from
// the fourth rank on in wings, a star and finally a crown, so neighbouring ranks never look alike.

#include <algorithm>
#include <string>

#include "tools/sprites/Sprites.h"
#include "tools/sprites/Style.h"

namespace sprites {

namespace {

constexpr int kBadgePixels = 176;
constexpr float kBadgeScale = kBadgePixels / 100.f;

struct Rank {
    Material metal;
    int chevrons;
    bool wings;
    bool star;
    bool crown;
    bool gem;
};

Rank RankOf(int index) {
    switch (index) {
        case 0:
            return {palette::Bronze(), 1, false, false, false, false};
        case 1:
            return {palette::Silver(), 2, false, false, false, false};
        case 2:
            return {palette::Gold(), 3, false, false, false, false};
        case 3:
            return {palette::Platinum(), 1, true, true, false, false};
        case 4:
            return {palette::Cyan(), 2, true, true, false, true};
        case 5:
            return {palette::Purple(), 3, true, true, false, true};
        case 6:
            return {palette::Ruby(), 3, true, false, true, true};
        default:
            return {palette::Navy(), 3, true, false, true, true};
    }
}

Sdf ShieldShape() {
    Contour c{{24.f, 24.f}, {50.f, 17.f}, {76.f, 24.f}, {76.f, 50.f}};
    AppendQuad(c, {76.f, 50.f}, {75.f, 74.f}, {50.f, 88.f}, 12);
    AppendQuad(c, {50.f, 88.f}, {25.f, 74.f}, {24.f, 50.f}, 12);
    return Grow(Polygon(std::move(c)), 3.f);
}

Sdf Wing(float side) {
    // Three feathers fanning out from behind the shield; side is -1 for left, +1 for right.
    std::vector<Sdf> feathers;
    for (int i = 0; i < 3; ++i) {
        float f = static_cast<float>(i);
        vec2 root(50.f + side * 20.f, 40.f + f * 11.f);
        vec2 tip(50.f + side * (46.f - f * 5.f), 30.f + f * 14.f);
        feathers.push_back(TaperedCapsule(root, tip, 7.f, 4.f - f * 0.5f));
    }
    return Union(feathers);
}

Sdf Crown() {
    Contour c{{30.f, 22.f}, {28.f, 6.f}, {40.f, 14.f}, {50.f, 2.f},
              {60.f, 14.f}, {72.f, 6.f}, {70.f, 22.f}};
    return Grow(Polygon(std::move(c)), 2.f);
}

Sprite Badge(int index) {
    Canvas c(kBadgePixels, kBadgePixels, kBadgeScale);
    Rank rank = RankOf(index);
    Look look;
    look.outline = 3.5f;
    look.shadowDrop = 3.f;
    look.gloss = 0.25f;
    Material trim = index == 7 ? palette::Gold() : rank.metal;

    if (rank.wings) {
        Material feather = index == 7 ? palette::Gold() : palette::White();
        DrawBody(c, Union({Wing(-1.f), Wing(1.f)}), feather, look);
    }
    if (rank.crown) DrawBody(c, Crown(), palette::Gold(), look);

    Sdf shield = ShieldShape();
    DrawBody(c, shield, trim, look);
    Sdf face = Grow(shield, -6.5f);
    vec4 faceTop = index == 7 ? Hex(0x2B3566) : Shade(rank.metal.dark, 0.72f);
    vec4 faceBottom = index == 7 ? Hex(0x151B38) : Shade(rank.metal.dark, 0.9f);
    c.Fill(face, Vertical(22.f, 82.f, faceTop, faceBottom));
    // The face is set into the rim: shaded along its top edge, lit along its bottom.
    c.Fill(Rim(face, vec2(0.f, 3.f)), vec4(0.f, 0.f, 0.05f, 0.35f));
    c.Fill(Rim(face, vec2(0.f, -2.f)), vec4(1.f, 1.f, 1.f, 0.35f));

    Material mark = index >= 6 ? palette::Gold() : palette::White();
    Look markLook;
    markLook.outline = 2.5f;
    markLook.shadowDrop = 2.f;
    markLook.shadowBlur = 1.5f;
    markLook.shadowAlpha = 0.4f;
    markLook.rim = 1.5f;
    markLook.shade = 1.5f;
    float firstY = rank.gem ? 58.f : 50.f - 5.5f * static_cast<float>(rank.chevrons - 1);
    std::vector<Sdf> chevrons;
    for (int i = 0; i < rank.chevrons; ++i) {
        float y = firstY + 11.f * static_cast<float>(i);
        chevrons.push_back(Stroke({{37.f, y + 7.f}, {50.f, y}, {63.f, y + 7.f}}, 3.2f));
    }
    if (rank.gem) {
        // The higher ranks carry a cut gem above their chevrons, and fewer chevrons fit below.
        chevrons.resize(std::min(rank.chevrons, 2));
        Sdf gem = Grow(
            Polygon({{40.f, 37.f}, {45.f, 30.f}, {55.f, 30.f}, {60.f, 37.f}, {50.f, 49.f}}), 1.f);
        Material gemColor =
            index == 4 ? palette::White() : (index == 7 ? palette::Red() : palette::Cyan());
        DrawBody(c, gem, gemColor, markLook);
        c.Fill(Stroke({{41.f, 37.f}, {59.f, 37.f}}, 0.6f), vec4(1.f, 1.f, 1.f, 0.6f));
    }
    DrawBody(c, Union(chevrons), mark, markLook);
    if (rank.star) {
        vec2 at(50.f, 12.f);
        DrawBody(c, Grow(Star(at, 5, 9.f, 4.f), 1.5f), palette::Gold(), markLook);
    }
    return {"rank_" + std::to_string(index), std::move(c)};
}

}  // namespace

void AddRankBadges(SpriteList& out) {
    for (int i = 0; i < 8; ++i) out.push_back(Badge(i));
}

}  // namespace sprites
