// Trousers: fitted over the body's own hip and leg surfaces, so their two blend shapes (thin and
// strong legs) are the body's leg shapes pushed outwards. Open ends fold back inside the cloth,
// so a hem shows a thickness from any side.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "tools/characters/Model.h"
#include "tools/characters/Palette.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kFold = 0.01f;  // parameter span of a hem's turn inwards and back

using LiftFn = std::function<float(float along, float u)>;

// Past `end`, the surface turns inwards (the first 30 % of the span) and runs back by `depth`.
struct Folded {
    float at;
    float inward;  // 0 outside, 1 on the inner wall
};
Folded Fold(float a, float end, float depth) {
    if (a <= end) return {a, 0.0f};
    const float f = (a - end) / kFold;
    return {end - depth * std::max(0.0f, (f - 0.3f) / 0.7f), std::min(1.0f, f / 0.3f)};
}

std::vector<float> FoldSamples(float end) {
    return {end + kFold * 0.3f, end + kFold};
}

glm::vec4 Inside(const glm::vec4& c) {
    return c * 0.55f;
}

float Tuck(float lift, float inward) {
    return lift + (-0.004f - lift) * inward;
}

// Hips and seat, from the crotch up to the waistband at `top` (a height).
void AddSeat(MeshBuilder& mb, const Shape& shape, float top, const LiftFn& lift,
             const ColorFn& colour, const std::vector<float>& bandEdges = {}) {
    const float end = TorsoT(top);
    std::vector<float> along;
    for (float y :
         {0.785f, 0.787f, 0.792f, 0.80f, 0.812f, 0.828f, 0.848f, 0.87f, 0.895f, 0.925f, 0.955f})
        if (y < top) along.push_back(TorsoT(y));
    for (float y = 0.955f + 0.015f; y < top; y += 0.015f) along.push_back(TorsoT(y));
    along.push_back(end);
    for (float a : FoldSamples(end)) along.push_back(a);
    std::vector<float> edges;
    for (float e : bandEdges) edges.push_back(TorsoT(e));
    mb.Surface(
        {Rings(along, edges), Around(36), true, false},
        [=](float a, float u) {
            const Folded f = Fold(a, end, 0.03f);
            return TorsoPoint(f.at, u, shape, Tuck(lift(f.at, u), f.inward));
        },
        [=](float a, float u, const glm::vec3& p) {
            const Folded f = Fold(a, end, 0.03f);
            const glm::vec4 c = colour(f.at, u, p);
            return f.inward > 0.5f ? Inside(c) : c;
        },
        [=](float a, float u, const glm::vec3&) {
            return TorsoSkin(TorsoPoint(Fold(a, end, 0.03f).at, u, Shape{}, 0.0f));
        });
}

// One trouser leg from inside the seat down to the hem at distance `hem` along the leg.
void AddLeg(MeshBuilder& mb, int side, const Shape& shape, float hem, const LiftFn& lift,
            const ColorFn& colour, const std::vector<float>& edges = {}, int around = 16) {
    std::vector<float> along{-1.0f, -0.96f, -0.85f, -0.65f, -0.4f};
    for (float s = 0.0f; s < hem - 0.005f; s += 0.035f) along.push_back(s);
    along.push_back(hem);
    for (float a : FoldSamples(hem)) along.push_back(a);
    mb.Surface(
        {Rings(along, edges), Around(around), true, false},
        [=](float a, float u) {
            const Folded f = Fold(a, hem, 0.025f);
            return LegPoint(side, f.at, u, shape, Tuck(lift(f.at, u), f.inward));
        },
        [=](float a, float u, const glm::vec3& p) {
            const Folded f = Fold(a, hem, 0.025f);
            const glm::vec4 c = colour(f.at, u, p);
            return f.inward > 0.5f ? Inside(c) : c;
        },
        [=](float a, float, const glm::vec3&) {
            const float s = Fold(a, hem, 0.025f).at;
            return LegSkin(side, s < 0.0f ? s * LegTopS(Shape{}) : s);
        });
}

float Turn(float u, float centre) {
    float d = u - centre;
    return d - std::round(d);
}

MeshData TrousersWith(const std::function<void(MeshBuilder&, const Shape&)>& build, int detail) {
    return BuildWithTargets(
        [&](const Shape& shape) {
            MeshBuilder mb(detail);
            build(mb, shape);
            return mb.Build();
        },
        {{TrouserTargetNames()[0], Shape{0, -1, 0}}, {TrouserTargetNames()[1], Shape{0, 1, 0}}});
}

// Gym shorts: red with a white stripe down each side.
void Shorts(MeshBuilder& mb, const Shape& shape) {
    const float top = 0.985f;
    AddSeat(
        mb, shape, top,
        [top](float t, float) {
            return 0.012f + 0.005f * Smooth(top - 0.03f, top - 0.025f, TorsoHeight(t));
        },
        [top](float t, float u, const glm::vec3&) {
            if (TorsoHeight(t) > top - 0.028f) return palette::kShortsStripe;
            const bool side = std::abs(std::abs(Turn(u, 0.0f)) - 0.25f) < 0.03f;
            return side ? palette::kShortsStripe : palette::kShortsRed;
        },
        {top - 0.028f});
    for (int side = 0; side < 2; ++side) {
        const float outer = LegOuterU(side);
        AddLeg(
            mb, side, shape, 0.27f,
            [](float s, float) { return 0.014f + 0.022f * Smooth(0.05f, 0.27f, s); },
            [outer](float, float u, const glm::vec3&) {
                return std::abs(Turn(u, outer)) < 0.035f ? palette::kShortsStripe
                                                         : palette::kShortsRed;
            });
    }
}

// The torso's surface in front of (or behind) the centre line at (x, y), or nothing past its
// side.
std::optional<float> SurfaceZ(float x, float y, bool front, const Shape& shape) {
    const float t = TorsoT(y, shape);
    if (t <= 0.0f || t >= 1.0f) return std::nullopt;
    const float ax = std::abs(x);
    float lo = front ? 0.0f : 0.5f, hi = 0.25f;  // |x| grows from lo to hi
    if (ax >= std::abs(TorsoPoint(t, 0.25f, shape, 0.0f).x)) return std::nullopt;
    for (int i = 0; i < 28; ++i) {
        const float mid = 0.5f * (lo + hi);
        (std::abs(TorsoPoint(t, mid, shape, 0.0f).x) < ax ? lo : hi) = mid;
    }
    return TorsoPoint(t, 0.5f * (lo + hi), shape, 0.0f).z;
}

// The outermost torso surface over every body and leg shape, so that clothes above the hips
// clear all of them.
std::optional<float> Envelope(float x, float y, bool front) {
    std::optional<float> best;
    for (float body : {-1.0f, 0.0f, 1.0f})
        for (float leg : {-1.0f, 0.0f, 1.0f}) {
            const auto z = SurfaceZ(x, y, front, Shape{0, leg, body});
            if (z && (!best || (front ? *z > *best : *z < *best))) best = z;
        }
    return best;
}

bool InsideAnyTorso(float x, float y, float z) {
    for (float body : {-1.0f, 0.0f, 1.0f}) {
        const Shape shape{0, 0, body};
        const auto f = SurfaceZ(x, y, true, shape), b = SurfaceZ(x, y, false, shape);
        if (f && b && z < *f && z > *b) return true;
    }
    return false;
}

Skin ChestSkin(float, float, const glm::vec3& p) {
    return TorsoSkin(p);
}

void AddBibAndStraps(MeshBuilder& mb) {
    // The bib: a slab following the chest from inside the waistband up to below the chest.
    const float bottom = 0.95f, top = 1.215f, half = 0.0045f;
    auto width = [=](float y) { return 0.125f - 0.02f * Smooth(bottom, top, y); };
    auto onFront = [](float x, float y) { return Envelope(x, y, true).value_or(0.1f) + 0.013f; };
    std::vector<float> along;
    for (float y = bottom; y < top - 0.004f; y += 0.018f) along.push_back(y);
    along.push_back(top - 0.004f);
    along.push_back(top);
    mb.Surface(
        {Rings(along, {1.08f, 1.17f}), Around(40), false, false},
        [=](float y, float u) {
            const float hw = width(y) - (y > top - 0.001f ? 0.003f : 0.0f);
            const float th = y > top - 0.001f ? 0.0005f : half;
            // Round the slab's section: front face, right edge, back face, left edge.
            const float kEdge = 0.1f;
            auto faceX = [&](float f) { return hw * f; };
            if (u < 0.2f) return glm::vec3(faceX(u / 0.2f), y, onFront(faceX(u / 0.2f), y) + th);
            if (u < 0.2f + kEdge) {
                const float a = (u - 0.2f) / kEdge * 3.14159f;
                return glm::vec3(hw + th * std::sin(a), y, onFront(hw, y) + th * std::cos(a));
            }
            if (u < 0.7f) {
                const float x = hw * (1.0f - 2.0f * (u - 0.3f) / 0.4f);
                return glm::vec3(x, y, onFront(x, y) - th);
            }
            if (u < 0.7f + kEdge) {
                const float a = (u - 0.7f) / kEdge * 3.14159f;
                return glm::vec3(-hw - th * std::sin(a), y, onFront(-hw, y) - th * std::cos(a));
            }
            const float x = -hw * (1.0f - (u - 0.8f) / 0.2f);
            return glm::vec3(x, y, onFront(x, y) + th);
        },
        [](float y, float, const glm::vec3& p) {
            if (y > 1.08f && y < 1.17f && std::abs(p.x) < 0.055f)
                return y > 1.16f ? palette::kDenimLight : palette::kDenim * 0.8f;
            return palette::kDenim;
        },
        ChestSkin);

    for (int side = 0; side < 2; ++side) {
        const float x = 0.085f * SideSign(side);
        // Straps: over the shoulder from the bib to the back of the waist, just clear of the
        // biggest chest and back.
        const float cy = 1.26f, cz = 0.0f;
        const float from = std::atan2(top - 0.01f - cy, onFront(x, top - 0.01f) - cz);
        const float to = 3.14159f + std::atan2(cy - 0.985f, 0.1f);
        // Sampled once: the path clears every shape, so it is the same for all of them.
        std::vector<glm::vec3> samples;
        const int count = 48;
        for (int i = 0; i <= count; ++i) {
            const float b = from + (to - from) * static_cast<float>(i) / static_cast<float>(count);
            const glm::vec3 dir(0.0f, std::sin(b), std::cos(b));
            float r = 0.02f;
            while (r < 0.5f && InsideAnyTorso(x, cy + r * dir.y, cz + r * dir.z)) r += 0.002f;
            samples.push_back(glm::vec3(x, cy, cz) + (r + 0.009f) * dir);
        }
        auto path = [samples](float t) {
            const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(count);
            const int i = std::min(static_cast<int>(f), count - 1);
            return glm::mix(samples[i], samples[i + 1], f - static_cast<float>(i));
        };
        mb.Surface(
            {Even(26), Around(8), true, true},
            [=](float t, float u) {
                const glm::vec3 tangent =
                    path(std::min(t + 0.02f, 1.0f)) - path(std::max(t - 0.02f, 0.0f));
                const Frame f(tangent, {1, 0, 0});
                const float k = std::sqrt(std::max(0.0f, 1.0f - std::pow(2.0f * t - 1.0f, 16.0f)));
                return path(t) + f.Ring(u, 0.017f * k, 0.004f * k);
            },
            [](float, float, const glm::vec3&) { return palette::kDenim; }, ChestSkin);
        // A brass button where the strap meets the bib.
        const glm::vec3 at(x, top - 0.012f, onFront(x, top - 0.012f) + 0.012f);
        const Frame f({0, 0, 1}, {0, 1, 0});
        mb.Surface(
            {Even(6), Around(10)},
            [=](float t, float u) {
                const float th = t * 3.14159f;
                return at - f.axis * (0.006f * std::cos(th)) +
                       f.Ring(u, 0.012f * std::sin(th), 0.012f * std::sin(th));
            },
            [](float, float, const glm::vec3&) { return palette::kBrass; }, ChestSkin);
    }
}

glm::vec4 Tartan(float across, float height) {
    auto stripe = [](float v) {
        const float f = std::fmod(v + 100.0f, 0.16f);
        if (f < 0.05f) return 1;                // green
        if (f > 0.08f && f < 0.105f) return 2;  // navy
        if (f > 0.13f && f < 0.142f) return 3;  // yellow
        return 0;
    };
    const glm::vec4 colours[4] = {palette::kTartanRed, palette::kTartanGreen, palette::kTartanNavy,
                                  palette::kTartanYellow};
    return 0.5f * (colours[stripe(across)] + colours[stripe(height)]);
}

// A pleated tartan kilt to just above the knee, with a belt and a sporran.
void Kilt(MeshBuilder& mb, const Shape& shape) {
    const float top = 0.99f, hem = 0.53f, belt = 0.035f;
    auto section = [=](float y) {
        const float s = 0.87f - y;
        const float flare = Smooth(0.92f, hem, y);
        const float legR = LegRadius(std::max(s, 0.0f), shape);
        const TorsoSection torso = TorsoAt(y, shape);
        const float width = std::max(torso.width + 0.014f, 0.1f + legR + 0.022f + 0.045f * flare);
        const float front = std::max(torso.front + 0.014f, legR + 0.03f + 0.03f * flare);
        const float back = std::max(torso.back + 0.014f, legR + 0.03f + 0.035f * flare);
        return glm::vec4(width, front, back, torso.centreZ);
    };
    // a: 0 at the belt to 1 at the hem, then the fold inside. The skirt runs downwards, so u
    // turns from the front towards the right (-x) to keep its faces outwards.
    auto height = [=](float a) { return top + (hem - top) * a; };
    std::vector<float> along;
    for (float a = 0.0f; a < 0.999f; a += 0.05f) along.push_back(a);
    along.push_back(1.0f);
    for (float a : FoldSamples(1.0f)) along.push_back(a);
    const float beltEdge = belt / (top - hem);
    mb.Surface(
        {Rings(along, {beltEdge}), Around(72), false, false},
        [=](float a, float u) {
            const Folded f = Fold(a, 1.0f, 0.06f);
            const float y = height(f.at);
            const glm::vec4 sec = section(y);
            const float ang = u * kTau;
            const float c = std::cos(ang);
            // Knife pleats round the back and sides, below the belt.
            const float saw = std::fmod(u * 40.0f + 100.0f, 1.0f);
            const float pleat =
                0.008f * saw * Smooth(0.35f, -0.1f, c) * Smooth(top - 0.05f, top - 0.1f, y);
            const float lift = Tuck(0.0f, f.inward) - 0.004f * f.inward + pleat * (1.0f - f.inward);
            const float x = (sec.x + lift) *
                            std::copysign(std::pow(std::abs(std::sin(ang)), 0.87f), std::sin(ang));
            const float depth = (c >= 0.0f ? sec.y : sec.z) + lift;
            return glm::vec3(-x, y, sec.w + depth * std::copysign(std::pow(std::abs(c), 0.87f), c));
        },
        [=](float a, float u, const glm::vec3& p) {
            const Folded f = Fold(a, 1.0f, 0.06f);
            const float y = height(f.at);
            if (y > top - belt) {
                return std::abs(Turn(u, 0.0f)) < 0.025f ? palette::kSilver : palette::kLeather;
            }
            const glm::vec4 c = Tartan(u * 1.3f, p.y);
            return f.inward > 0.5f ? Inside(c) : c;
        },
        [](float, float, const glm::vec3& p) {
            const float legs = 0.85f * Smooth(0.93f, 0.75f, p.y);
            const Skin both = Skin::Two(kRightUpperLeg, kLeftUpperLeg, Smooth(-0.06f, 0.06f, p.x));
            return Skin::Mix(Skin::One(kHips), both, legs);
        });
    // The sporran hangs from the belt at the front.
    const glm::vec3 at(0.0f, 0.885f, section(0.885f).w + section(0.885f).y + 0.026f);
    const Frame f({0, 0, 1}, {0, 1, 0});
    mb.Surface(
        {Even(8), Around(14)},
        [=](float t, float u) {
            const float th = t * 3.14159f;
            return at - f.axis * (0.026f * std::cos(th)) +
                   f.Ring(u, 0.065f * std::sin(th), 0.05f * std::sin(th));
        },
        [=](float, float, const glm::vec3& p) {
            return p.y > at.y + 0.025f ? palette::kLeather : palette::kFurWhite;
        },
        [](float, float, const glm::vec3&) { return Skin::One(kHips); });
}

// Baggy grey sweatpants gathered into cuffs at the ankles, with a drawstring waist.
void Sweatpants(MeshBuilder& mb, const Shape& shape) {
    const float top = 0.99f;
    AddSeat(
        mb, shape, top,
        [top](float t, float) {
            return 0.016f + 0.004f * Smooth(top - 0.035f, top - 0.03f, TorsoHeight(t));
        },
        [top](float t, float, const glm::vec3&) {
            return TorsoHeight(t) > top - 0.033f ? palette::kSweatCuff : palette::kSweatGrey;
        },
        {top - 0.033f});
    // Drawstrings hanging from the front of the waistband.
    for (float x : {-0.02f, 0.02f}) {
        const glm::vec3 knot(x, top - 0.02f, TorsoAt(top - 0.02f, shape).front + 0.02f);
        mb.Surface(
            {Even(6), Around(6)},
            [=](float t, float u) {
                const Frame f({x * 0.5f, -1.0f, 0.15f}, {0, 0, 1});
                const float r =
                    0.0045f * std::sqrt(std::max(0.0f, 1.0f - std::pow(2.0f * t - 1.0f, 6.0f)));
                return knot + f.axis * (0.07f * t) + f.Ring(u, r, r);
            },
            [](float t, float, const glm::vec3&) {
                return t > 0.85f ? palette::kSweatCuff : palette::kShortsStripe;
            },
            [](float, float, const glm::vec3&) { return Skin::One(kHips); });
    }
    const float cuff = 0.645f, hem = 0.705f;
    for (int side = 0; side < 2; ++side) {
        const float outer = LegOuterU(side);
        AddLeg(
            mb, side, shape, hem,
            [=](float s, float u) {
                const float baggy =
                    0.018f + 0.022f * Smooth(0.0f, 0.3f, s) - 0.01f * Smooth(0.3f, 0.6f, s);
                // Folds bunching above the cuff.
                const float bunch = 0.006f * Bump(s, 0.58f, 0.07f) *
                                    (0.5f + 0.5f * std::sin((u * 3.0f + s * 9.0f) * kTau));
                const float lift = baggy + bunch;
                return lift + (0.012f - lift) * Smooth(cuff - 0.012f, cuff, s);
            },
            [=](float s, float u, const glm::vec3&) {
                if (s > cuff) return palette::kSweatCuff;
                return std::abs(Turn(u, outer)) < 0.02f ? palette::kSweatCuff : palette::kSweatGrey;
            },
            {cuff}, 18);
    }
}

// Skin-tight striped tights, the strongman's classic.
void Tights(MeshBuilder& mb, const Shape& shape) {
    const float top = 0.99f, stripe = 0.05f;
    std::vector<float> seatEdges;
    for (float y = 0.805f; y < top; y += stripe) seatEdges.push_back(y);
    auto striped = [stripe](float height) {
        const int band = static_cast<int>(std::floor((height - 0.805f) / stripe + 100.0f));
        return band % 2 == 0 ? palette::kTightsRed : palette::kTightsCream;
    };
    AddSeat(
        mb, shape, top, [](float, float) { return 0.0035f; },
        [=](float t, float, const glm::vec3&) { return striped(TorsoHeight(t)); }, seatEdges);
    const float hem = 0.70f;
    for (int side = 0; side < 2; ++side) {
        // Stripes by height, so they line up with the seat's.
        std::vector<float> edges;
        const float hipY = Joints()[Sided(kLeftUpperLeg, side)].bind.y;
        for (float y = 0.805f - 40.0f * stripe; y < 1.0f; y += stripe) {
            const float s = hipY - y;
            if (s > 0.0f && s < hem) edges.push_back(s);
        }
        AddLeg(
            mb, side, shape, hem, [](float, float) { return 0.0035f; },
            [=](float s, float, const glm::vec3&) { return striped(hipY - s); }, edges);
    }
}

// Denim work overalls: loose legs with rolled cuffs, a bib with a pocket, straps over the
// shoulders and brass buttons.
void Overalls(MeshBuilder& mb, const Shape& shape) {
    const float top = 0.99f;
    AddSeat(
        mb, shape, top, [](float, float) { return 0.02f; },
        [](float, float u, const glm::vec3&) {
            const bool seam = std::abs(std::abs(Turn(u, 0.0f)) - 0.25f) < 0.012f;
            return seam ? palette::kDenimLight : palette::kDenim;
        });
    const float roll = 0.64f, hem = 0.69f;
    for (int side = 0; side < 2; ++side) {
        const float outer = LegOuterU(side);
        AddLeg(
            mb, side, shape, hem,
            [=](float s, float) {
                const float loose = 0.02f + 0.018f * Smooth(0.05f, 0.45f, s);
                return loose + 0.008f * Smooth(roll - 0.005f, roll + 0.005f, s);
            },
            [=](float s, float u, const glm::vec3&) {
                if (s > roll) return palette::kDenimLight;
                return std::abs(Turn(u, outer)) < 0.015f ? palette::kDenimLight : palette::kDenim;
            },
            {roll}, 18);
    }
    AddBibAndStraps(mb);
}

}  // namespace

std::vector<Costume> BuildTrousers(int detail) {
    return {{"trouser_shorts", TrousersWith(Shorts, detail)},
            {"trouser_sweatpants", TrousersWith(Sweatpants, detail)},
            {"trouser_kilt", TrousersWith(Kilt, detail)},
            {"trouser_tights", TrousersWith(Tights, detail)},
            {"trouser_overalls", TrousersWith(Overalls, detail)}};
}

}  // namespace characters
