// Dumbbells and kegs: surfaces of revolution from a profile, with crisp colour changes.

#include <algorithm>
#include <cmath>

#include "tools/characters/Model.h"
#include "tools/characters/Palette.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

// A profile of (radius, height along the axis) points; each segment has its own colour, which
// may be marked to take the lathe's tint (wood grain). Both ends must lie on the axis.
class Profile {
public:
    // The point is stored before its length is worked out, so points_.back() is the new point
    // while length_.back() is still the previous one's length. The colour belongs to the segment
    // that ends at this point, so the first point's colour is never shown.
    void Add(float radius, float along, const glm::vec4& colour, bool tinted = false) {
        points_.push_back({radius, along});
        colours_.push_back(colour);
        tinted_.push_back(tinted);
        length_.push_back(points_.size() == 1
                              ? 0.0f
                              : length_.back() +
                                    glm::distance(points_[points_.size() - 2], points_.back()));
    }

    // Each profile point becomes a sample, and a point where colour or tint changes is also listed
    // as an edge. The two end points are left out of the edges because they have a segment on one
    // side only.
    Samples Along() const {
        std::vector<float> values, edges;
        for (std::size_t i = 0; i < points_.size(); ++i) {
            values.push_back(length_[i]);
            if (i > 0 && i + 1 < points_.size() &&
                (colours_[i] != colours_[i + 1] || tinted_[i] != tinted_[i + 1]))
                edges.push_back(length_[i]);
        }
        return Rings(values, edges);
    }

    // Point and colour at arc length s; the colour of segment i is the one given with point i+1.
    glm::vec2 At(float s) const {
        const std::size_t i = Segment(s);
        const float span = length_[i + 1] - length_[i];
        // Two points at the same place make a segment of zero length; the test returns the first
        // point instead of dividing by zero.
        return glm::mix(points_[i], points_[i + 1], span > 0.0f ? (s - length_[i]) / span : 0.0f);
    }
    glm::vec4 ColourAt(float s) const { return colours_[Segment(s) + 1]; }
    bool TintedAt(float s) const { return tinted_[Segment(s) + 1]; }

private:
    // Finds the segment holding arc length s; the profile needs at least two points. A value
    // exactly on a joint belongs to the earlier segment: with lengths 0, 1 and 3, s = 1 gives
    // segment 0 and s = 1.5 gives segment 1. Values past the end stay in the last segment.
    std::size_t Segment(float s) const {
        std::size_t i = 0;
        while (i + 2 < points_.size() && length_[i + 1] < s) ++i;
        return i;
    }

    // These four vectors run in parallel, one entry per Add.
    std::vector<glm::vec2> points_;
    std::vector<glm::vec4> colours_;
    std::vector<bool> tinted_;
    // Arc length from the first point, never decreasing, which Segment's forward search relies on.
    std::vector<float> length_;
};

// Sweeps the profile round the frame's axis: s runs along the profile and u round it. The lambdas
// capture by value, so they hold their own copies of the profile and frame. Tint multiplies the
// profile's colour, and a null tint leaves it as given.
void AddLathe(MeshBuilder& mb, const Profile& profile, const Frame& f, const glm::vec3& centre,
              const Samples& around, const ColorFn& tint, const SkinFn& skin) {
    mb.Surface(
        {profile.Along(), around},
        [=](float s, float u) {
            const glm::vec2 p = profile.At(s);
            return centre + f.axis * p.y + f.Ring(u, p.x, p.x);
        },
        [=](float s, float u, const glm::vec3& p) {
            const glm::vec4 c = profile.ColourAt(s);
            return tint && profile.TintedAt(s) ? tint(s, u, p) * c : c;
        },
        skin);
}

// Blends between the stops on either side of the step: step 5 lies a third of the way from the
// stop at 4 to the one at 7. Steps above 10 keep the last colour.
glm::vec4 PlateColour(int step) {
    struct Stop {
        float at;
        unsigned rgb;
    };
    const Stop stops[] = {{1, 0x7E858E}, {4, 0xB9BFC7}, {7, 0xD49A55}, {10, 0xF7C843}};
    const float s = static_cast<float>(step);
    for (int i = 0; i + 1 < 4; ++i)
        if (s <= stops[i + 1].at)
            return Mix(Hex(stops[i].rgb), Hex(stops[i + 1].rgb),
                       (s - stops[i].at) / (stops[i + 1].at - stops[i].at));
    return Hex(stops[3].rgb);
}

}  // namespace

MeshData BuildDumbbell(int step, int detail) {
    // Integer division adds a plate per end every three steps: steps 1 to 3 have one, 4 to 6 two,
    // 7 to 9 three and step 10 four.
    const int plates = 1 + (step - 1) / 3;
    const float radius = 0.05f + 0.0105f * static_cast<float>(step - 1);
    const float thick = 0.016f + 0.0012f * static_cast<float>(step - 1);
    const glm::vec4 face = PlateColour(step);
    const glm::vec4 lip = Mix(face, glm::vec4(1.0f), 0.3f), rim = face * 0.7f;
    const glm::vec4 chrome = palette::kChrome, knurl = palette::kKnurl;

    // Half the profile, from the handle's middle outwards; mirrored below.
    struct Point {
        float r, z;
        glm::vec4 c;
    };
    std::vector<Point> half{{0.0125f, 0.0f, knurl},
                            {0.0125f, 0.045f, knurl},
                            {0.0125f, 0.062f, chrome},
                            {0.022f, 0.064f, chrome},
                            {0.022f, 0.074f, chrome}};
    float z = 0.076f;
    for (int p = 0; p < plates; ++p) {
        // Each plate further out is 0.86 times as wide as the one before; at step 10 the radii are
        // about 0.145, 0.124, 0.107 and 0.092.
        const float r = radius * std::pow(0.86f, static_cast<float>(p));
        half.push_back({0.024f, z, chrome});
        half.push_back({r - 0.012f, z, face});
        half.push_back({r - 0.005f, z - 0.002f, lip});
        half.push_back({r, z + 0.003f, lip});
        half.push_back({r, z + thick - 0.003f, rim});
        half.push_back({r - 0.005f, z + thick + 0.002f, lip});
        half.push_back({0.024f, z + thick, face});
        // Leaves 2 mm before the next plate, whose first point is chrome, so a strip of the bar
        // belongs between them.
        z += thick + 0.002f;
    }
    half.push_back({0.024f, z, chrome});
    half.push_back({0.024f, z + 0.01f, chrome});
    half.push_back({0.016f, z + 0.012f, chrome});
    half.push_back({0.014f, z + 0.02f, chrome});
    half.push_back({0.0f, z + 0.021f, chrome});

    // A segment takes the colour of its outer point, on both halves.
    Profile profile;
    const std::size_t n = half.size();
    // Runs from the outer tip to the middle with the heights negated. Going inwards, the segment
    // ending at point k starts at k + 1, its outer point, so that point's colour is passed. The
    // loop below starts at 1 because the middle point is already in.
    for (std::size_t k = n; k-- > 0;)
        profile.Add(half[k].r, -half[k].z, half[std::min(k + 1, n - 1)].c);
    for (std::size_t i = 1; i < n; ++i) profile.Add(half[i].r, half[i].z, half[i].c);

    MeshBuilder mb(detail);
    const Frame f(GripAxis(), ArmDirection(1));
    // The points lie in the model's bind pose, and binding them wholly to the right hand makes the
    // dumbbell follow it rigidly.
    AddLathe(mb, profile, f, GripCentre(1), Around(18), nullptr,
             [](float, float, const glm::vec3&) { return Skin::One(kRightHand); });
    return mb.Build();
}

// Size grows with the index: keg 0 is 0.42 high with a belly radius of 0.165, keg 4 is 0.62 high
// with 0.213. The keg is centred on the origin with its axis upright.
MeshData BuildKeg(int index, int detail) {
    const float i = static_cast<float>(index);
    const float height = 0.42f + 0.05f * i, belly = 0.165f + 0.012f * i, end = 0.85f * belly;
    const float h = height * 0.5f;
    const int hoops = index < 2 ? 2 : 3;
    // Measures from the nearer end, so bands come out the same at top and bottom. From index 2 on,
    // each end gets a second band further in.
    auto hoopAt = [&](float y) {
        const float d = h - std::abs(y);
        if (d > 0.03f && d < 0.055f) return true;
        if (hoops >= 3 && d > 0.10f && d < 0.125f) return true;
        return false;
    };
    Profile profile;
    const glm::vec4 lid = palette::kLid, hoop = palette::kHoop;
    profile.Add(0.0f, -h + 0.012f, lid);
    profile.Add(end * 0.5f, -h + 0.012f, lid);
    profile.Add(end - 0.014f, -h + 0.012f, lid);
    // White with the tint flag shows the stave colour unchanged, while the lid and hoops stay
    // untinted.
    profile.Add(end - 0.008f, -h, glm::vec4(1.0f), true);
    profile.Add(end, -h + 0.002f, glm::vec4(1.0f), true);
    // Hoops appear only where a ring falls inside a band. On keg 4 the rings are about 0.0253
    // apart and the bands 0.025 wide, so check that each band is still hit when changing this
    // count.
    const int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        const float y =
            -h + 0.006f + (height - 0.012f) * static_cast<float>(k) / static_cast<float>(steps);
        const float q = y / h;
        // A parabola that reaches the belly radius at mid-height and falls to the end radius at
        // the rims; halfway up, q = 0.5 gives three quarters of the bulge.
        float r = end + (belly - end) * (1.0f - q * q);
        const bool band = hoopAt(y);
        if (band) r += 0.006f;
        profile.Add(r, y, band ? hoop : glm::vec4(1.0f), !band);
    }
    profile.Add(end, h - 0.002f, glm::vec4(1.0f), true);
    profile.Add(end - 0.008f, h, glm::vec4(1.0f), true);
    profile.Add(end - 0.014f, h - 0.012f, lid);
    profile.Add(end * 0.5f, h - 0.012f, lid);
    profile.Add(0.0f, h - 0.012f, lid);

    // Staves in two tones, with crisp joints between them.
    const int staves = 12;
    std::vector<float> values, edges;
    for (int s = 0; s < staves; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(staves);
        edges.push_back(a);
        // One sample in the middle of each stave and an edge at each joint: stave 0 has its edge
        // at 0 and its sample at 1/24.
        values.push_back(a + 0.5f / static_cast<float>(staves));
    }
    MeshBuilder mb(detail);
    AddLathe(
        mb, profile, Frame({0, 1, 0}, {0, 0, 1}), glm::vec3(0.0f), Rings(values, edges),
        [](float, float u, const glm::vec3&) {
            // Adding 1 before the remainder wraps a slightly negative u to the far side: -0.01
            // becomes 0.99, stave 11. An even number of staves keeps the two tones alternating
            // across the seam.
            const int stave = static_cast<int>(std::floor(std::fmod(u + 1.0f, 1.0f) * staves));
            return stave % 2 == 0 ? palette::kStaveLight : palette::kStaveDark;
        },
        nullptr);
    return mb.Build();
}

}  // namespace characters
