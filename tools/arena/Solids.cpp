/*
 * Builds flat-shaded solids as one growing list of coloured triangles. Box, Cylinder and Flat work
 * out corner points and pass them through Quad to Triangle, or straight to Triangle, which alone
 * writes to the mesh. Corner order decides both the normal and the visible side, so each shape
 * lists its corners anticlockwise as seen from outside. Light and dark faces are baked into the
 * vertex colours by Shade.
 */
#include "tools/arena/Solids.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace arena {

glm::vec4 Shade(const glm::vec4& colour, float factor) {
    return glm::vec4(glm::clamp(glm::vec3(colour) * factor, 0.0f, 1.0f), colour.a);
}

// The corners must not lie on one line, or the cross product is zero and has no direction to
// normalize.
void Solids::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                      const glm::vec4& colour) {
    // glTF faces are anticlockwise seen from the front.
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    // Taken before the corners are added, so it is the index of the first. Vertices are not shared
    // between triangles, which keeps edges hard.
    const auto base = static_cast<std::uint32_t>(mesh_.position.size());
    for (const glm::vec3& p : {a, b, c}) {
        mesh_.position.push_back(p);
        mesh_.normal.push_back(n);
        mesh_.color.push_back(colour);
    }
    mesh_.index.insert(mesh_.index.end(), {base, base + 1, base + 2});
}

// Corners go round the edge in order, flat and convex, because the split runs along a to c.
void Solids::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                  const glm::vec4& colour) {
    Triangle(a, b, c, colour);
    Triangle(a, c, d, colour);
}

// Size is the full extent and yaw is in degrees about Y; a yaw of 90 turns the box's X side
// towards -Z.
void Solids::Box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour,
                 float yaw) {
    const float r = glm::radians(yaw);
    const glm::vec3 x = glm::vec3(std::cos(r), 0, -std::sin(r)) * (size.x * 0.5f);
    const glm::vec3 y(0, size.y * 0.5f, 0);
    const glm::vec3 z = glm::vec3(std::sin(r), 0, std::cos(r)) * (size.z * 0.5f);
    const auto p = [&](float i, float j, float k) { return centre + i * x + j * y + k * z; };
    // Tops a touch lighter and sides a touch darker than the colour, so the
    // shape reads under flat light too.
    Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), Shade(colour, 1.06f));
    Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), Shade(colour, 0.7f));
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), colour);
    Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), colour);
    Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), Shade(colour, 0.9f));
    Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), Shade(colour, 0.9f));
}

void Solids::Cylinder(const glm::vec3& from, const glm::vec3& to, float radius,
                      const glm::vec4& colour, int sides) {
    const glm::vec3 axis = glm::normalize(to - from);
    // An upright axis would be parallel to the Y hint and give a zero cross product, so X is used
    // instead.
    const glm::vec3 hint = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(axis, hint)) * radius;
    // The axis has length 1 and is perpendicular to u, so v already has the length of the radius.
    const glm::vec3 v = glm::cross(axis, u);
    const auto ring = [&](int i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        return u * std::cos(a) + v * std::sin(a);
    };
    for (int i = 0; i < sides; ++i) {
        // At the last side, ring(sides) is a full turn and meets ring(0), which closes the tube.
        const glm::vec3 a = ring(i), b = ring(i + 1);
        Quad(from + a, from + b, to + b, to + a, colour);
        Triangle(from, from + b, from + a, Shade(colour, 0.85f));
        Triangle(to, to + a, to + b, Shade(colour, 1.05f));
    }
}

// The outline must be convex, since it is filled as a fan from its first point, and anticlockwise
// seen from the lower z, where the front lies.
void Solids::Flat(const std::vector<glm::vec2>& outline, float z, float thickness,
                  const glm::vec4& colour) {
    const float front = z - thickness * 0.5f, back = z + thickness * 0.5f;
    const auto at = [](const glm::vec2& p, float depth) { return glm::vec3(p, depth); };
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        Triangle(at(outline[0], front), at(outline[i], front), at(outline[i + 1], front), colour);
        Triangle(at(outline[0], back), at(outline[i + 1], back), at(outline[i], back),
                 Shade(colour, 0.8f));
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % outline.size()];
        Quad(at(a, front), at(a, back), at(b, back), at(b, front), Shade(colour, 0.85f));
    }
}

}  // namespace arena
