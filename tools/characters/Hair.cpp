// Hair costumes: a cap that sits on the head with its edge tucked under the scalp, plus tufts,
// spikes, a ponytail or braids. Everything is bound to the head.

#include <cmath>
#include <functional>

#include "tools/characters/Model.h"
#include "tools/characters/Palette.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

// The parameter u goes once round from 0 to 1, so u * kTau is the angle in radians.
constexpr float kTau = 6.28318530718f;

using Hairline = std::function<float(float u)>;
using LiftFn = std::function<float(float s, float u)>;

// Ignores where the vertex lies, so the hair follows the head rigidly and does not stretch with
// the neck.
Skin HeadOnly(float, float, const glm::vec3&) {
    return Skin::One(kHead);
}

// Where the hair starts, in head t per u: the forehead at 0.70, above the ears at 0.57, the
// nape at 0.30.
float BaseHairline(float u) {
    // The second cosine has two waves per turn, so it lowers the front and nape and raises both
    // sides: at u = 0.25 the sum is 0.535 + 0 + 0.035 = 0.57.
    return 0.535f + 0.2f * std::cos(u * kTau) - 0.035f * std::cos(2.0f * u * kTau);
}

// The distance of u from a value on the circle.
float Turn(float u, float centre) {
    // Subtracting the nearest whole turn gives a signed distance from -0.5 to 0.5. For u = 0.95
    // and centre 0 it is -0.05, so a bump centred on the front spreads evenly over the seam at u =
    // 0.
    float d = u - centre;
    return d - std::round(d);
}

// Covers the head from the hairline at s = 0 to t = 1 at s = 1. `extra` adds further lift and may
// be null.
void AddCap(MeshBuilder& mb, const Hairline& line, float thickness, const LiftFn& extra,
            const ColorFn& colour, int around) {
    // The rings crowd towards the hairline, where the lift changes fastest.
    const Samples along =
        Rings({0.0f, 0.03f, 0.08f, 0.15f, 0.24f, 0.35f, 0.48f, 0.62f, 0.76f, 0.88f, 0.96f, 1.0f});
    mb.Surface(
        {along, Around(around), false, true},
        [=](float s, float u) {
            // Stretches s over what is left above the hairline: with the line at 0.70, s = 0.5
            // lands on t = 0.85.
            const float t = line(u) + (1.0f - line(u)) * s;
            // At s = 0 the thickness term is zero and the second term leaves a lift of -0.005,
            // which puts the edge below the scalp so no gap shows. That tuck is gone by s = 0.07,
            // and the full thickness is reached at 0.2.
            const float lift = thickness * Smooth(0.0f, 0.2f, s) -
                               0.005f * (1.0f - Smooth(0.0f, 0.07f, s)) +
                               (extra ? extra(s, u) : 0.0f);
            return HeadPoint(t, u, lift);
        },
        colour, HeadOnly);
}

// A tapering spike from a base sunk into the head, bending towards `bend` at the tip.
void AddSpike(MeshBuilder& mb, const glm::vec3& base, const glm::vec3& direction, float length,
              float radiusAlong, float radiusAcross, const glm::vec3& alongHint,
              const glm::vec3& bend, const glm::vec4& root, const glm::vec4& tip) {
    // The bend grows with the square of t, so the spike leaves its base along `direction` and the
    // tip ends up displaced by length * bend.
    auto centre = [=](float t) {
        return base + direction * (length * t) + bend * (length * t * t);
    };
    mb.Surface(
        {Even(7), Around(10)},
        [=](float t, float u) {
            // The tangent comes from two nearby points on the centre line. Clamping keeps both on
            // the spike, so at the ends the difference is one-sided.
            const glm::vec3 tangent =
                centre(std::min(t + 0.02f, 1.0f)) - centre(std::max(t - 0.02f, 0.0f));
            const Frame f(tangent, alongHint);
            // The radius factor is 0 at both ends, which closes the spike. It swells quickly up to
            // t = 0.12, then tapers; halfway along it is about 0.55.
            const float k = std::sqrt(Smooth(0.0f, 0.12f, t)) * std::pow(1.0f - t, 0.85f);
            return centre(t) + f.Ring(u, radiusAlong * k, radiusAcross * k);
        },
        [=](float t, float, const glm::vec3&) { return Mix(root, tip, Smooth(0.3f, 1.0f, t)); },
        HeadOnly);
}

// A tube along a cubic curve with a radius profile; used for the ponytail.
void AddTube(MeshBuilder& mb, const std::array<glm::vec3, 4>& c,
             const std::function<float(float)>& radius, const ColorFn& colour, int rings,
             int around) {
    // A Bezier curve: it starts at c[0], ends at c[3], and is only pulled towards the middle two
    // points. At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8.
    auto at = [=](float t) {
        const float s = 1.0f - t;
        return s * s * s * c[0] + 3 * s * s * t * c[1] + 3 * s * t * t * c[2] + t * t * t * c[3];
    };
    mb.Surface(
        {Even(rings), Around(around)},
        [=](float t, float u) {
            const glm::vec3 tangent = at(std::min(t + 0.01f, 1.0f)) - at(std::max(t - 0.01f, 0.0f));
            // The x axis is the hint for the ring's direction, so the curve must not run parallel
            // to x anywhere.
            const Frame f(tangent, {1, 0, 0});
            const float r = radius(t);
            return at(t) + f.Ring(u, r, r);
        },
        colour, HeadOnly);
}

glm::vec4 Sheen(const glm::vec4& base, float s, float u) {
    const float light = Bump(s, 0.55f, 0.3f) * Bump(Turn(u, 0.04f), 0.0f, 0.16f);
    return Mix(Mix(base, base * 0.7f, 1.0f - Smooth(0.0f, 0.12f, s)),
               Mix(base, glm::vec4(1.0f), 0.35f), 0.5f * light);
}

MeshData ShortCrop(int detail) {
    MeshBuilder mb(detail);
    const glm::vec4 hair = palette::kHairBrown;
    // A spiky fringe: the hairline dips onto the forehead in little points.
    auto line = [](float u) {
        const float front = Bump(Turn(u, 0.0f), 0.0f, 0.15f);
        // A triangle wave with 36 teeth round the head, 1 at the points and 0 between them. The
        // cap's 72 columns give two per tooth, one on the point and one in the notch; with another
        // column count the points would come out uneven.
        const float zig = std::abs(std::fmod(u * 36.0f + 100.0f, 1.0f) - 0.5f) * 2.0f;
        // The points are longest in front: at u = 0 the line drops by 0.035, from 0.70 to 0.665.
        return BaseHairline(u) - (0.012f + 0.023f * front) * zig;
    };
    // Raises the front by up to 0.022 on top of the cap's 0.02, highest at s = 0.4.
    auto quiff = [](float s, float u) {
        return 0.022f * Bump(Turn(u, 0.0f), 0.0f, 0.22f) * Bump(s, 0.4f, 0.35f);
    };
    AddCap(
        mb, line, 0.02f, quiff,
        [hair](float s, float u, const glm::vec3&) { return Sheen(hair, s, u); }, 72);
    // Tufts on the crown.
    const glm::vec4 tip = Mix(hair, glm::vec4(1.0f), 0.15f);
    // Each pair is head t and u. Opposite signs of u mirror a tuft to the other side, and 0.5 is
    // the back.
    const float tufts[8][2] = {{0.80f, 0.0f},   {0.86f, 0.07f}, {0.86f, -0.07f}, {0.93f, 0.16f},
                               {0.93f, -0.16f}, {0.90f, 0.40f}, {0.90f, -0.40f}, {0.84f, 0.5f}};
    for (const auto& t : tufts) {
        const glm::vec3 n = HeadNormal(t[0], t[1]);
        // The base is lifted by 0.012, less than the cap's thickness of 0.02, so the tuft's root
        // stays hidden in the hair.
        AddSpike(mb, HeadPoint(t[0], t[1], 0.012f), glm::normalize(n + glm::vec3(0, 0.3f, 0.35f)),
                 0.055f, 0.03f, 0.02f, {0, 0, 1}, {0, -0.15f, 0.25f}, hair, tip);
    }
    return mb.Build();
}

MeshData Mohawk(int detail) {
    MeshBuilder mb(detail);
    const glm::vec4 shaved = Mix(palette::kHairDark, palette::kSkin, 0.55f);
    // The cap is almost flat on the scalp and coloured between hair and skin, so it reads as
    // shaved.
    AddCap(
        mb, BaseHairline, 0.003f, nullptr,
        [shaved](float, float, const glm::vec3&) { return shaved; }, 36);
    // A crest of spikes from the forehead over the crown to the nape, tallest in the middle.
    const int spikes = 8;
    for (int i = 0; i < spikes; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(spikes - 1);
        // `arc` runs from 0.82 to 1.50. Values above 1 are folded back onto the rear of the head:
        // the last spike's 1.50 becomes t = 0.50 at u = 0.5.
        const float arc =
            0.82f + w * (1.0f - 0.82f + 1.0f - 0.50f);  // front t up to 1, then back down
        const float t = arc <= 1.0f ? arc : 2.0f - arc;
        const float u = arc <= 1.0f ? 0.0f : 0.5f;
        // The cap ends in a single point at t = 1, so spikes are held just short of it. The third
        // one, with arc 1.014, folds to 0.986 and is moved to 0.985.
        const glm::vec3 n = HeadNormal(std::min(t, 0.985f), u);
        const glm::vec3 dir = glm::normalize(n + glm::vec3(0.0f, 0.0f, -0.45f));
        // Half a sine wave: 0.07 at both ends of the crest and about 0.114 for the two middle
        // spikes.
        const float length = 0.07f + 0.045f * std::sin(w * kTau * 0.5f);
        // The base is sunk by 0.01 so the root does not show. The two radii make a blade, 0.034
        // along the crest and 0.013 across it.
        AddSpike(mb, HeadPoint(std::min(t, 0.985f), u, -0.01f), dir, length, 0.034f, 0.013f,
                 glm::vec3(0, 0, 1), glm::vec3(0, -0.1f, -0.3f), palette::kHairPink,
                 Mix(palette::kHairPink, glm::vec4(1.0f), 0.4f));
    }
    return mb.Build();
}

MeshData Ponytail(int detail) {
    MeshBuilder mb(detail);
    const glm::vec4 hair = palette::kHairBlack;
    auto line = [](float u) {
        // Taking the absolute distance from the front makes the dip the same on both sides. At u =
        // 0.25 the line is 0.57 - 0.02 + 0.01 = 0.56.
        return BaseHairline(u) - 0.02f * Bump(std::abs(Turn(u, 0.0f)), 0.25f, 0.15f) + 0.01f;
    };
    // Combed straight back: faint lines from the forehead to the tie.
    AddCap(
        mb, line, 0.012f, nullptr,
        [hair](float s, float u, const glm::vec3&) {
            const float comb = 0.5f + 0.5f * std::sin(u * kTau * 22.0f);
            return Mix(Sheen(hair, s, u), glm::vec4(0.25f, 0.22f, 0.22f, 1.0f), 0.25f * comb);
        },
        48);
    const float tieT = 0.70f;
    const glm::vec3 tie = HeadPoint(tieT, 0.5f, 0.004f);
    const glm::vec3 out = HeadNormal(tieT, 0.5f);
    // The hair tie: a ring round the base of the tail.
    const Frame ring(out, {1, 0, 0});
    // A torus: `a` goes round the ring and u round its thickness. Even samples both 0 and 1, so
    // the last ring meets the first and closes the loop; neither end is a pole.
    mb.Surface(
        {Even(12, 0.0f, 1.0f), Around(8), false, false},
        [=](float a, float u) {
            const glm::vec3 centre = tie + out * 0.012f + ring.Ring(a, 0.027f, 0.027f);
            const glm::vec3 radial = glm::normalize(ring.Ring(a, 1.0f, 1.0f));
            const float k = u * kTau;
            return centre + 0.011f * (std::cos(k) * radial + std::sin(k) * out);
        },
        [](float, float, const glm::vec3&) { return palette::kHairBand; }, HeadOnly);
    // The control points start the tail 0.01 inside the head, carry it outwards and up, then let
    // it fall to 0.30 below the tie.
    AddTube(
        mb,
        {tie - out * 0.01f, tie + out * 0.08f + glm::vec3(0, 0.03f, 0),
         tie + out * 0.13f + glm::vec3(0, -0.10f, 0), tie + out * 0.09f + glm::vec3(0, -0.30f, 0)},
        [](float t) {
            // The radius starts at about 0.013, swells to about 0.037 at t = 0.3 and shrinks to
            // nothing at the tip.
            return (0.026f + 0.02f * Bump(t, 0.3f, 0.4f)) * std::pow(1.0f - t, 0.6f) *
                   std::sqrt(Smooth(0.0f, 0.04f, t) * 0.8f + 0.2f);
        },
        [hair](float t, float u, const glm::vec3&) {
            const float comb = 0.5f + 0.5f * std::sin(u * kTau * 5.0f);
            return Mix(hair, glm::vec4(0.3f, 0.27f, 0.26f, 1.0f),
                       0.3f * comb * Smooth(0.1f, 0.5f, t));
        },
        14, 12);
    return mb.Build();
}

MeshData Buzz(int detail) {
    MeshBuilder mb(detail);
    const glm::vec4 stubble = Mix(palette::kHairDark, palette::kSkin, 0.28f);
    AddCap(
        mb, [](float u) { return BaseHairline(u) + 0.012f; }, 0.005f, nullptr,
        [stubble](float s, float, const glm::vec3&) {
            // At the hairline the stubble is 35 % closer to skin, which softens the edge.
            return Mix(Mix(stubble, palette::kSkin, 0.35f), stubble, Smooth(0.0f, 0.15f, s));
        },
        36);
    return mb.Build();
}

MeshData Braids(int detail) {
    MeshBuilder mb(detail);
    const glm::vec4 hair = palette::kHairGinger;
    auto line = [](float u) {
        return BaseHairline(u) - 0.012f * Bump(std::abs(Turn(u, 0.0f)), 0.3f, 0.2f);
    };
    AddCap(
        mb, line, 0.015f, nullptr,
        [hair](float s, float u, const glm::vec3&) {
            // A parting along the front, fading out between s = 0.5 and 0.7. With 48 columns the
            // neighbours of u = 0 are 0.0208 away, just beyond the half width of 0.02, so one
            // column of vertices carries the line.
            const float part = Bump(Turn(u, 0.0f), 0.0f, 0.02f) * (1.0f - Smooth(0.5f, 0.7f, s));
            return Mix(Sheen(hair, s, u), hair * 0.55f, part);
        },
        48);
    // The side's sign multiplies both u and x, so one set of numbers makes both braids.
    for (int side = 0; side < 2; ++side) {
        const float sx = SideSign(side);
        const glm::vec3 start = HeadPoint(0.47f, sx * 0.36f, -0.01f);
        const glm::vec3 end(0.165f * sx, 1.45f, -0.035f);
        // The middle control point is pushed 0.02 sideways. A quadratic curve goes half way to it,
        // so the braid bows by 0.01.
        const glm::vec3 mid = 0.5f * (start + end) + glm::vec3(0.02f * sx, 0.0f, 0.0f);
        auto at = [=](float t) {
            return (1 - t) * (1 - t) * start + 2 * (1 - t) * t * mid + t * t * end;
        };
        const int links = 6;
        for (int i = 0; i < links; ++i) {
            // Links sit at the middle of six equal steps, from t = 1/12 to 11/12, so the tangent
            // samples 0.02 to either side stay on the curve.
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(links);
            const glm::vec3 c = at(t);
            const glm::vec3 tangent = glm::normalize(at(t + 0.02f) - at(t - 0.02f));
            // Each plait leans the other way to read as a braid.
            const glm::vec3 across = glm::normalize(glm::cross(tangent, glm::vec3(0, 0, 1)));
            // Since `across` is perpendicular to the tangent, 0.35 tilts a link by about 19
            // degrees.
            const glm::vec3 axis = glm::normalize(tangent + across * (i % 2 == 0 ? 0.35f : -0.35f));
            const Frame f(axis, {0, 0, 1});
            const float taper = 1.0f - 0.25f * t;
            mb.Surface(
                {Even(7), Around(10)},
                [=](float tt, float u) {
                    // Half a turn of `th` draws an ellipsoid from one tip to the other: 0.034 is
                    // half its length, and the sine closes both ends.
                    const float th = tt * kTau * 0.5f;
                    return c - f.axis * (0.034f * std::cos(th)) +
                           f.Ring(u, 0.026f * taper * std::sin(th), 0.023f * taper * std::sin(th));
                },
                [hair](float tt, float, const glm::vec3&) {
                    return Mix(hair * 0.8f, Mix(hair, glm::vec4(1.0f), 0.15f),
                               Bump(tt, 0.5f, 0.5f));
                },
                HeadOnly);
        }
        // A leather tie and a tuft at the end.
        const glm::vec3 dir = glm::normalize(end - mid);
        // The line from the middle control point to the end is the curve's tangent there, so the
        // tie and tuft continue the braid's direction.
        const Frame f(dir, {0, 0, 1});
        mb.Surface(
            {Even(5), Around(10)},
            [=](float t, float u) {
                // The eighth power keeps the radius near 0.015 over most of the band and drops it
                // to 0 at both ends, giving a short drum. The maximum keeps rounding from putting
                // a negative number under the root.
                const float r =
                    0.015f * std::sqrt(std::max(0.0f, 1.0f - std::pow(2.0f * t - 1.0f, 8.0f)));
                return end + dir * (0.012f * (t - 0.5f)) + f.Ring(u, r, r);
            },
            [](float, float, const glm::vec3&) { return palette::kLeather; }, HeadOnly);
        mb.Surface(
            {Even(6), Around(10)},
            [=](float t, float u) {
                // The tuft opens from 0.006, is widest at 0.02 a little past its middle, and
                // narrows again towards the tip.
                const float r = 0.006f + 0.014f * std::sin(std::min(t, 0.999f) * 3.14159f * 0.85f);
                return end + dir * (0.004f + 0.045f * t) + f.Ring(u, r, r);
            },
            [hair](float, float, const glm::vec3&) { return hair; }, HeadOnly);
    }
    return mb.Build();
}

}  // namespace

// The styles share one detail level, which their mesh builders use to thin out the rings and
// columns given above.
std::vector<Costume> BuildHair(int detail) {
    return {{"hair_short", ShortCrop(detail)},
            {"hair_mohawk", Mohawk(detail)},
            {"hair_ponytail", Ponytail(detail)},
            {"hair_buzz", Buzz(detail)},
            {"hair_braids", Braids(detail)}};
}

}  // namespace characters
