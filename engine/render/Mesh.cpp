#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// One ring of a surface of revolution about Y: its radius, height and the
// normal's (radial, vertical) parts.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
};

// Sweeps the profile (listed top to bottom) around Y. Rings of radius 0 are
// poles, whose half-quads would be empty triangles, so they are left out.
void AddLathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments,
              const glm::vec4& color) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const auto columns = static_cast<std::uint32_t>(segments + 1);  // seam twice, for uvs
    const float rows = static_cast<float>(profile.size() - 1);
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        for (std::uint32_t j = 0; j < columns; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(segments);
            const float phi = u * glm::two_pi<float>();
            const float c = std::cos(phi);
            const float s = std::sin(phi);
            mesh.positions.emplace_back(p.radius * c, p.y, p.radius * s);
            mesh.normals.push_back(
                glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * s)));
            mesh.uvs.emplace_back(u, static_cast<float>(i) / rows);
            mesh.colors.push_back(color);
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& top = profile[i];
        const ProfilePoint& bottom = profile[i + 1];
        if (top.radius == bottom.radius && top.y == bottom.y) continue;  // a crease, no area
        for (std::uint32_t j = 0; j < columns - 1; ++j) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(i) * columns + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + columns;
            const std::uint32_t d = c + 1;
            if (top.radius > 0.0f) mesh.indices.insert(mesh.indices.end(), {a, b, c});
            if (bottom.radius > 0.0f) mesh.indices.insert(mesh.indices.end(), {b, d, c});
        }
    }
}

// A rectangle facing `normal`; `u` and `v` are half its sides along the
// image's right and up, as seen from the front.
void AddQuad(Mesh& mesh, const glm::vec3& center, const glm::vec3& normal, const glm::vec3& u,
             const glm::vec3& v, const glm::vec4& color) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const glm::vec3 corners[4] = {center - u - v, center + u - v, center + u + v, center - u + v};
    const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        mesh.positions.push_back(corners[k]);
        mesh.normals.push_back(normal);
        mesh.uvs.push_back(uvs[k]);
        mesh.colors.push_back(color);
    }
    // In a left-handed world cross(u, v) points away from the viewer, so the
    // front triangles run the other way round.
    mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

MeshRef Finish(Mesh&& mesh, std::string name) {
    auto out = std::make_shared<Mesh>(std::move(mesh));
    out->name = std::move(name);
    out->MarkChanged();
    return out;
}

}  // namespace

void Mesh::MarkChanged() {
    ++version_;
    if (positions.empty()) {
        bounds_ = Bounds{};
        return;
    }
    bounds_.min = bounds_.max = positions.front();
    for (const glm::vec3& p : positions) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

MeshRef Mesh::Box(const glm::vec3& size, const glm::vec4& color) {
    Mesh mesh;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    AddQuad(mesh, x * h.x, x, z * h.z, y * h.y, color);
    AddQuad(mesh, -x * h.x, -x, -z * h.z, y * h.y, color);
    AddQuad(mesh, y * h.y, y, x * h.x, z * h.z, color);
    AddQuad(mesh, -y * h.y, -y, x * h.x, -z * h.z, color);
    AddQuad(mesh, z * h.z, z, -x * h.x, y * h.y, color);
    AddQuad(mesh, -z * h.z, -z, x * h.x, y * h.y, color);
    return Finish(std::move(mesh), "Box");
}

MeshRef Mesh::Plane(const glm::vec2& size, const glm::vec4& color) {
    Mesh mesh;
    AddQuad(mesh, glm::vec3(0.0f), glm::vec3(0, 1, 0), glm::vec3(size.x * 0.5f, 0, 0),
            glm::vec3(0, 0, size.y * 0.5f), color);
    return Finish(std::move(mesh), "Plane");
}

MeshRef Mesh::Sphere(float radius, int segments, int rings, const glm::vec4& color) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        const float s = i == rings ? 0.0f : std::sin(theta);  // exact poles
        profile.push_back({radius * s, radius * std::cos(theta), {s, std::cos(theta)}});
    }
    Mesh mesh;
    AddLathe(mesh, profile, segments, color);
    return Finish(std::move(mesh), "Sphere");
}

MeshRef Mesh::Capsule(float radius, float height, int segments, int rings, const glm::vec4& color) {
    segments = std::max(segments, 3);
    const int capRings = std::max(rings / 2, 1);
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    // Two hemispheres pushed apart; the band between their equators is the
    // straight part.
    for (int cap = 0; cap < 2; ++cap) {
        const float offset = cap == 0 ? half : -half;
        for (int i = 0; i <= capRings; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(capRings);
            const float theta = glm::half_pi<float>() * (static_cast<float>(cap) + t);
            const bool pole = (cap == 0 && i == 0) || (cap == 1 && i == capRings);
            const float s = pole ? 0.0f : std::sin(theta);
            profile.push_back(
                {radius * s, offset + radius * std::cos(theta), {s, std::cos(theta)}});
        }
    }
    Mesh mesh;
    AddLathe(mesh, profile, segments, color);
    return Finish(std::move(mesh), "Capsule");
}

MeshRef Mesh::Cylinder(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The rim rings appear twice so the caps and the side get their own
    // normals and the edge stays sharp.
    const std::vector<ProfilePoint> profile = {
        {0.0f, h, {0, 1}},    {radius, h, {0, 1}},   {radius, h, {1, 0}},
        {radius, -h, {1, 0}}, {radius, -h, {0, -1}}, {0.0f, -h, {0, -1}},
    };
    Mesh mesh;
    AddLathe(mesh, profile, segments, color);
    return Finish(std::move(mesh), "Cylinder");
}

}  // namespace engine
