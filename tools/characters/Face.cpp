// The head: a rounded cartoon head with big friendly eyes. It carries no blend shapes, so it is
// its own mesh and the body's shape data stays small.

#include <algorithm>
#include <cmath>

#include "tools/characters/Model.h"
#include "tools/characters/Palette.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
const glm::vec3 kHeadCentre(0.0f, 1.65f, 0.01f);
constexpr float kHeadScale = 1.06f;

// An ellipsoid in the frame (n, b, axis) with radii (rn, rb, ra); t runs along the axis.
glm::vec3 Ellipsoid(const Frame& f, const glm::vec3& c, const glm::vec3& r, float t, float u) {
    const float th = t * kPi;
    return c - f.axis * (r.z * std::cos(th)) + f.Ring(u, r.x * std::sin(th), r.y * std::sin(th));
}

Skin HeadSkin(float, float, const glm::vec3&) {
    return Skin::One(kHead);
}

// A feature sitting on the head: an ellipsoid facing out of the head at (t, u).
void AddBlob(MeshBuilder& mb, float t, float u, float sink, const glm::vec3& radii,
             const glm::vec4& colour, int rings = 8, int around = 14) {
    const glm::vec3 out = HeadNormal(t, u);
    const glm::vec3 up = HeadPoint(t + 0.01f, u) - HeadPoint(t - 0.01f, u);
    const Frame f(out, up);
    const glm::vec3 c = HeadPoint(t, u) - out * sink;
    mb.Surface(
        {Even(rings), Around(around)},
        [=](float tt, float uu) { return Ellipsoid(f, c, radii, tt, uu); },
        [=](float, float, const glm::vec3&) { return colour; }, HeadSkin);
}

// A soft stroke on the head's surface through (t, u) points, for brows and the mouth.
void AddStroke(MeshBuilder& mb, const std::vector<glm::vec2>& path, float lift, float thick,
               float wide, const glm::vec4& colour) {
    auto at = [=](float s) {
        const float x = s * static_cast<float>(path.size() - 1);
        const std::size_t i = std::min(static_cast<std::size_t>(x), path.size() - 2);
        const glm::vec2 p = glm::mix(path[i], path[i + 1], x - static_cast<float>(i));
        return p;
    };
    mb.Surface(
        {Even(12), Around(10)},
        [=](float s, float u) {
            const glm::vec2 tu = at(s);
            const glm::vec3 centre = HeadPoint(tu.x, tu.y, lift);
            const glm::vec2 a = at(std::max(s - 0.02f, 0.0f)), b = at(std::min(s + 0.02f, 1.0f));
            const glm::vec3 tangent = HeadPoint(b.x, b.y) - HeadPoint(a.x, a.y);
            const Frame f(tangent, HeadNormal(tu.x, tu.y));
            const float q = std::max(0.0f, std::abs(s - 0.5f) * 2.0f);
            const float k = std::sqrt(std::max(0.0f, 1.0f - std::pow(q, 6.0f)));
            return centre + f.Ring(u, thick * k, wide * (0.6f + 0.4f * k));
        },
        [=](float, float, const glm::vec3&) { return colour; }, HeadSkin);
}

}  // namespace

glm::vec3 HeadPoint(float t, float u, float lift) {
    const float phi = -kPi * 0.5f + kPi * std::clamp(t, 0.0f, 1.0f);
    const float lambda = u * kTau;
    const glm::vec3 d(std::cos(phi) * std::sin(lambda), std::sin(phi),
                      std::cos(phi) * std::cos(lambda));
    // Wider cheeks and jaw, a rounder back of the skull, a slightly flat crown, and a chin that
    // comes forward a little.
    const float sx = 1.0f + 0.06f * Bump(d.y, -0.35f, 0.55f);
    const float sy = 1.0f - 0.05f * Smooth(0.5f, 1.0f, d.y);
    float sz = d.z < 0.0f ? 1.0f + 0.06f * Smooth(-0.3f, 0.4f, d.y) : 1.0f;
    sz += d.z > 0.0f ? 0.05f * Bump(d.y, -0.55f, 0.3f) : 0.0f;
    glm::vec3 p = kHeadCentre +
                  kHeadScale * glm::vec3(0.150f * sx * d.x, 0.168f * sy * d.y, 0.158f * sz * d.z);
    if (lift != 0.0f) p += HeadNormal(t, u) * lift;
    return p;
}

glm::vec3 HeadNormal(float t, float u) {
    const float e = 1e-3f;
    const float tc = std::clamp(t, e, 1.0f - e);
    const glm::vec3 du = HeadPoint(tc, u + e) - HeadPoint(tc, u - e);
    const glm::vec3 dt = HeadPoint(tc + e, u) - HeadPoint(tc - e, u);
    const glm::vec3 n = glm::cross(du, dt);
    const float len = glm::length(n);
    return len > 1e-9f ? n / len : glm::normalize(HeadPoint(t, u) - kHeadCentre);
}

MeshData BuildFace(int detail) {
    MeshBuilder mb(detail);
    // Skin with rosy cheeks.
    mb.Surface(
        {Even(22), Around(28)}, [](float t, float u) { return HeadPoint(t, u); },
        [](float t, float u, const glm::vec3&) {
            float blush = 0.0f;
            for (float side : {-1.0f, 1.0f}) {
                float du = u - side * 0.105f;
                du -= std::round(du);
                blush = std::max(blush, Bump(du, 0.0f, 0.06f) * Bump(t, 0.43f, 0.07f));
            }
            return Mix(palette::kSkin, palette::kBlush, 0.6f * blush);
        },
        HeadSkin);
    for (float side : {-1.0f, 1.0f}) {
        // Ears.
        AddBlob(mb, 0.5f, side * 0.262f, 0.006f, {0.028f, 0.04f, 0.018f}, palette::kSkinShade, 8,
                12);
        // Eyes: whites, then the dark iris with a highlight.
        const float eu = side * 0.064f, et = 0.525f;
        AddBlob(mb, et, eu, 0.016f, {0.047f, 0.035f, 0.028f}, palette::kEyeWhite, 10, 16);
        AddBlob(mb, et - 0.012f, eu - side * 0.006f, -0.007f, {0.029f, 0.022f, 0.009f},
                palette::kIris, 8, 14);
        AddBlob(mb, et + 0.006f, eu + side * 0.004f, -0.016f, {0.008f, 0.008f, 0.004f},
                palette::kEyeWhite, 4, 8);
        // Brows.
        AddStroke(mb,
                  {{0.625f, side * 0.022f},
                   {0.642f, side * 0.058f},
                   {0.638f, side * 0.092f},
                   {0.624f, side * 0.112f}},
                  0.004f, 0.0055f, 0.011f, palette::kBrow);
    }
    // Button nose and a smile.
    AddBlob(mb, 0.445f, 0.0f, 0.004f, {0.024f, 0.028f, 0.024f}, palette::kSkinShade, 8, 12);
    AddStroke(
        mb,
        {{0.352f, -0.062f}, {0.325f, -0.03f}, {0.318f, 0.0f}, {0.325f, 0.03f}, {0.352f, 0.062f}},
        0.001f, 0.0042f, 0.0065f, palette::kLip);
    return mb.Build();
}

}  // namespace characters
