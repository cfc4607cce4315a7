#include "tools/arena/Set.h"

#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

#include "tools/arena/Solids.h"
#include "tools/characters/Gltf.h"

namespace arena {
namespace {

using characters::Hex;

// The set's colours, picked in sRGB.
const glm::vec4 kGrass = Hex(0x3F6B3A);
const glm::vec4 kSand = Hex(0xD9B680);
const glm::vec4 kChalk = Hex(0xF4F1E8);
const glm::vec4 kPlankLight = Hex(0xB8814A);
const glm::vec4 kPlankDark = Hex(0xA26E3D);
const glm::vec4 kDarkWood = Hex(0x6E4526);
const glm::vec4 kGold = Hex(0xE8B23A);
const glm::vec4 kPlayerBlue = Hex(0x3A7BE0);
const glm::vec4 kEnemyRed = Hex(0xE04A3A);
const glm::vec4 kIron = Hex(0x4A4A52);
const glm::vec4 kKegWood = Hex(0xB5793F);
const glm::vec4 kPadRed = Hex(0xD23B3B);
const glm::vec4 kWhite = Hex(0xF2F2F5);
const glm::vec4 kConcrete = Hex(0x8C95A8);
const glm::vec4 kWall = Hex(0x24356B);
const glm::vec4 kBannerRed = Hex(0xC8323A);
const glm::vec4 kBannerBlue = Hex(0x2F6FD0);
const glm::vec4 kSteel = Hex(0x9AA0AC);
const glm::vec4 kLamp = Hex(0xFFF2B0);

// Lanes: the player's thrower on +X of the file (the left of the picture
// once the engine turns the file into its own left-handed space).
constexpr float kLaneX = 1.1f;
constexpr float kStageTop = 0.4f;
constexpr float kBarrierZ = 6.2f;
constexpr float kFrontRowZ = 6.9f;
constexpr float kTierDepth = 1.2f;
constexpr float kTierRise = 0.45f;
constexpr float kFirstTierZ = 7.6f;
constexpr float kWallZ = 11.6f;

class SetFile {
public:
    SetFile() {
        root_ = file_.AddNode("Arena");
        file_.AddRoot(root_);
        material_ = file_.AddMaterial("ArenaPaint", 0.0f, 0.85f);
    }
    void Part(const std::string& name, const Solids& solids) {
        const int node = file_.AddNode(name);
        file_.SetNodeMesh(node, file_.AddMesh(name, solids.mesh(), material_));
        file_.AddChild(root_, node);
    }
    void Marker(const std::string& name, const glm::vec3& at) {
        file_.AddChild(root_, file_.AddNode(name, at));
    }
    bool Save(const std::string& path) const { return file_.Save(path); }

private:
    characters::GltfFile file_;
    int root_ = 0;
    int material_ = 0;
};

Solids Ground() {
    Solids s;
    s.Box({0, -0.1f, 6}, {60, 0.2f, 60}, kGrass);
    return s;
}

// The sand of the throwing field with its chalk: two lanes and a foul line,
// and a tick every metre along each lane.
Solids Field() {
    Solids s;
    s.Box({0, 0.01f, 3.6f}, {13, 0.02f, 12}, kSand);
    const float y = 0.0225f;
    s.Box({0, y, 1.3f}, {6.0f, 0.005f, 0.08f}, kChalk);
    for (float x : {kLaneX, -kLaneX}) {
        s.Box({x - 0.45f, y, 3.7f}, {0.06f, 0.005f, 4.8f}, kChalk);
        s.Box({x + 0.45f, y, 3.7f}, {0.06f, 0.005f, 4.8f}, kChalk);
        for (int m = 2; m <= 6; ++m)
            s.Box({x, y, static_cast<float>(m)}, {0.3f, 0.005f, 0.05f}, kChalk);
    }
    return s;
}

Solids Stage() {
    Solids s;
    const int planks = 10;
    const float width = 5.2f, depth = 2.4f;
    for (int i = 0; i < planks; ++i) {
        const float x = -width / 2 + width / planks * (static_cast<float>(i) + 0.5f);
        s.Box({x, kStageTop / 2, 0}, {width / planks - 0.01f, kStageTop, depth},
              i % 2 ? kPlankLight : kPlankDark);
    }
    // A dark skirt and a gold edge along the front, where the camera looks.
    s.Box({0, kStageTop / 2 - 0.03f, depth / 2 + 0.02f}, {width + 0.04f, kStageTop - 0.06f, 0.04f},
          kDarkWood);
    s.Box({0, kStageTop - 0.02f, depth / 2 + 0.03f}, {width + 0.08f, 0.05f, 0.06f}, kGold);
    s.Box({0, kStageTop / 2 - 0.03f, -depth / 2 - 0.02f}, {width + 0.04f, kStageTop - 0.06f, 0.04f},
          kDarkWood);
    // The throwers' marks.
    s.Cylinder({kLaneX, kStageTop, 0}, {kLaneX, kStageTop + 0.012f, 0}, 0.38f, kPlayerBlue, 24);
    s.Cylinder({-kLaneX, kStageTop, 0}, {-kLaneX, kStageTop + 0.012f, 0}, 0.38f, kEnemyRed, 24);
    return s;
}

// A barrel lying along Z: wood with two iron hoops.
void LyingKeg(Solids& s, const glm::vec3& centre) {
    const glm::vec3 half(0, 0, 0.26f);
    s.Cylinder(centre - half, centre + half, 0.19f, kKegWood, 14);
    for (float k : {-0.16f, 0.16f})
        s.Cylinder(centre + glm::vec3(0, 0, k - 0.025f), centre + glm::vec3(0, 0, k + 0.025f),
                   0.197f, kIron, 14);
}

void StandingKeg(Solids& s, const glm::vec3& base) {
    s.Cylinder(base, base + glm::vec3(0, 0.55f, 0), 0.2f, kKegWood, 14);
    for (float k : {0.1f, 0.45f})
        s.Cylinder(base + glm::vec3(0, k - 0.025f, 0), base + glm::vec3(0, k + 0.025f, 0), 0.207f,
                   kIron, 14);
}

// Two shelves of kegs in a wooden frame, a spare keg standing beside it.
Solids Rack(float x, float outward) {
    Solids s;
    for (float dx : {-0.6f, 0.6f})
        for (float dz : {-0.3f, 0.3f}) s.Box({x + dx, 0.65f, dz}, {0.08f, 1.3f, 0.08f}, kDarkWood);
    for (float y : {0.33f, 0.83f}) {
        s.Box({x, y, 0}, {1.3f, 0.06f, 0.66f}, kDarkWood);
        for (float dx : {-0.3f, 0.3f}) LyingKeg(s, {x + dx, y + 0.22f, 0});
    }
    s.Box({x, 1.32f, 0}, {1.3f, 0.06f, 0.66f}, kDarkWood);
    LyingKeg(s, {x, 1.54f, 0});
    StandingKeg(s, {x + outward * 0.95f, 0.0f, 0.2f});
    return s;
}

// A rope-thin rail on white posts over low kickboards, so the camera sees
// a fan who falls behind it.
Solids Barrier() {
    Solids s;
    const float width = 13.0f;
    s.Box({0, 0.86f, kBarrierZ}, {width, 0.07f, 0.07f}, kPadRed);
    const int posts = 9;
    for (int i = 0; i < posts; ++i) {
        const float x = -width / 2 + width / (posts - 1) * static_cast<float>(i);
        s.Box({x, 0.45f, kBarrierZ}, {0.08f, 0.9f, 0.08f}, kWhite);
        s.Box({x, 0.92f, kBarrierZ}, {0.12f, 0.05f, 0.12f}, kGold);
    }
    const int boards = 8;
    for (int i = 0; i < boards; ++i) {
        const float x = -width / 2 + width / boards * (static_cast<float>(i) + 0.5f);
        s.Box({x, 0.11f, kBarrierZ}, {width / boards - 0.04f, 0.22f, 0.05f},
              i % 2 ? kBannerBlue : kWhite);
    }
    return s;
}

Solids Tier(int i) {
    Solids s;
    const float top = kTierRise * static_cast<float>(i + 1);
    const float z = kFirstTierZ + kTierDepth * (static_cast<float>(i) + 0.5f);
    s.Box({0, top / 2, z}, {13, top, kTierDepth}, kConcrete);
    // A coloured riser on the front face of each step.
    s.Box({0, top - 0.06f, z - kTierDepth / 2 - 0.01f}, {13, 0.1f, 0.02f},
          i % 2 ? kPlayerBlue : kEnemyRed);
    return s;
}

Solids BackWall() {
    Solids s;
    s.Box({0, 2.6f, kWallZ}, {16, 5.2f, 0.3f}, kWall);
    s.Box({0, 5.25f, kWallZ - 0.05f}, {16.2f, 0.12f, 0.4f}, kGold);
    return s;
}

// A pennant with a pointed tail; `u` runs right across the picture.
std::vector<glm::vec2> Pennant(float cx, float top, float width, float height) {
    // The picture's right is the file's -X; outlines go anticlockwise as
    // seen from the stage.
    const auto p = [&](float u, float y) { return glm::vec2(cx - u, y); };
    const float h = width / 2;
    return {p(-h, top), p(-h, top - height), p(0, top - height - 0.35f), p(h, top - height),
            p(h, top)};
}

std::vector<glm::vec2> Octagon(const glm::vec2& c, float rx, float ry) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 8.0f;
        out.push_back({c.x - rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return out;
}

// Pennants on the back wall with a keg emblem each, a checkered strip
// above them and a flag on each end of the wall.
Solids Banners() {
    Solids s;
    const glm::vec4 colours[] = {kBannerRed, kGold, kBannerBlue, kGold, kBannerRed};
    const float front = kWallZ - 0.2f;
    for (int i = 0; i < 5; ++i) {
        const float cx = -5.0f + 2.5f * static_cast<float>(i);
        const glm::vec4 colour = colours[i];
        s.Flat(Pennant(cx, 4.7f, 1.1f, 2.0f), front, 0.04f, colour);
        // A wooden keg with iron hoops on a white badge.
        s.Flat(Octagon({cx, 3.55f}, 0.4f, 0.52f), front - 0.025f, 0.01f, kWhite);
        s.Flat(Octagon({cx, 3.55f}, 0.28f, 0.4f), front - 0.035f, 0.01f, kKegWood);
        for (float y : {3.33f, 3.77f})
            s.Flat({{cx + 0.3f, y - 0.035f},
                    {cx + 0.3f, y + 0.035f},
                    {cx - 0.3f, y + 0.035f},
                    {cx - 0.3f, y - 0.035f}},
                   front - 0.045f, 0.01f, kIron);
    }
    const int checks = 32;
    for (int i = 0; i < checks; ++i) {
        const float x = -8.0f + 16.0f / checks * (static_cast<float>(i) + 0.5f);
        s.Box({x, 4.95f, kWallZ - 0.17f}, {16.0f / checks, 0.3f, 0.04f},
              i % 2 ? kWhite : kBannerRed);
    }
    for (float x : {-7.6f, 7.6f}) {
        s.Cylinder({x, 5.2f, kWallZ}, {x, 7.0f, kWallZ}, 0.05f, kSteel, 10);
        const float dir = x > 0 ? 1.0f : -1.0f;
        const std::vector<glm::vec2> flag =
            dir > 0 ? std::vector<glm::vec2>{{x, 6.95f}, {x, 6.35f}, {x - 0.9f, 6.65f}}
                    : std::vector<glm::vec2>{{x, 6.95f}, {x + 0.9f, 6.65f}, {x, 6.35f}};
        s.Flat(flag, kWallZ, 0.02f, dir > 0 ? kBannerRed : kBannerBlue);
    }
    return s;
}

// Floodlight towers at the back corners.
Solids Lights() {
    Solids s;
    for (float x : {-7.4f, 7.4f}) {
        s.Cylinder({x, 0, kWallZ - 1.0f}, {x, 7.6f, kWallZ - 1.0f}, 0.12f, kSteel, 10);
        s.Box({x, 7.8f, kWallZ - 1.0f}, {1.5f, 0.7f, 0.3f}, kSteel);
        for (float dx : {-0.45f, 0.0f, 0.45f})
            for (float dy : {-0.15f, 0.15f})
                s.Box({x + dx, 7.8f + dy, kWallZ - 1.17f}, {0.36f, 0.24f, 0.04f}, kLamp);
    }
    return s;
}

// Flat puffs far behind the wall, for a sky that is not empty.
Solids Clouds() {
    Solids s;
    const glm::vec4 white = Hex(0xF7F9FF), shade = Hex(0xD9E2F2);
    const struct {
        float x, y, size;
    } clouds[] = {
        {6.8f, 8.4f, 0.9f}, {-6.2f, 9.0f, 1.0f}, {3.2f, 7.4f, 0.6f}, {-10.5f, 7.8f, 0.8f}};
    for (const auto& c : clouds) {
        const float z = 26.0f;
        s.Flat(Octagon({c.x, c.y - 0.25f * c.size}, 2.4f * c.size, 0.5f * c.size), z, 0.1f, shade);
        s.Flat(Octagon({c.x - 1.1f * c.size, c.y}, 1.1f * c.size, 0.8f * c.size), z - 0.2f, 0.1f,
               white);
        s.Flat(Octagon({c.x + 0.3f * c.size, c.y + 0.35f * c.size}, 1.3f * c.size, 1.0f * c.size),
               z - 0.3f, 0.1f, white);
        s.Flat(Octagon({c.x + 1.4f * c.size, c.y}, 0.9f * c.size, 0.65f * c.size), z - 0.4f, 0.1f,
               white);
    }
    return s;
}

void Markers(SetFile& set) {
    const struct {
        const char* side;
        float x;
    } lanes[] = {{"Player", kLaneX}, {"Enemy", -kLaneX}};
    for (const auto& lane : lanes) {
        const std::string side = lane.side;
        set.Marker(side + "Stand", {lane.x, kStageTop, 0});
        set.Marker(side + "Point0", {lane.x, 1.9f, 0.3f});   // the release
        set.Marker(side + "Point1", {lane.x, 4.6f, 3.4f});   // top of a good throw
        set.Marker(side + "Point2", {lane.x, 0.55f, 2.2f});  // a failed throw drops short
        set.Marker(side + "Point3",
                   {lane.x, 2.1f, 6.75f});  // a good one comes down on the front row
    }
    // Spectators: the front row on the ground behind the barrier, with one
    // fan in each lane, then two rows on the stands.
    int seat = 0;
    for (float x : {3.0f, kLaneX, -kLaneX, -3.0f})
        set.Marker("Seat" + std::to_string(seat++), {x, 0.0f, kFrontRowZ});
    const float rows[2][4] = {{3.4f, 1.2f, -1.0f, -3.2f}, {3.0f, 0.9f, -1.2f, -3.3f}};
    for (int row = 0; row < 2; ++row) {
        const float y = kTierRise * static_cast<float>(row + 1);
        const float z = kFirstTierZ + kTierDepth * (static_cast<float>(row) + 0.5f);
        for (float x : rows[row]) set.Marker("Seat" + std::to_string(seat++), {x, y, z});
    }
    set.Marker("CameraSpot", {0.5f, 3.4f, -5.8f});
    set.Marker("CameraTarget", {-0.2f, 1.5f, 4.0f});
}

}  // namespace

bool WriteArena(const std::string& path) {
    SetFile set;
    set.Part("Ground", Ground());
    set.Part("Field", Field());
    set.Part("Stage", Stage());
    set.Part("RackLeft", Rack(3.5f, 1.0f));
    set.Part("RackRight", Rack(-3.5f, -1.0f));
    set.Part("Barrier", Barrier());
    for (int i = 0; i < 3; ++i) set.Part("Tier" + std::to_string(i), Tier(i));
    set.Part("BackWall", BackWall());
    set.Part("Banners", Banners());
    set.Part("Lights", Lights());
    set.Part("Clouds", Clouds());
    Markers(set);
    return set.Save(path);
}

}  // namespace arena
