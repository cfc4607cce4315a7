#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh;
using MeshRef = std::shared_ptr<Mesh>;

// An axis-aligned box in the mesh's own space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// Coarser stand-ins for a mesh, for when it covers little of the screen (see
// DetailLevel.h). The stand-ins of a skinned mesh are skinned meshes on the
// same bones with the same blend shapes.
struct DetailLevels {
    std::vector<MeshRef> meshes;  // level 1, 2, ...: coarser and coarser
    // Per level, the full mesh's first: the least screen coverage it is
    // drawn at; one more than meshes, falling.
    std::vector<float> thresholds;

    bool empty() const { return meshes.empty(); }
};

// Triangles with per-vertex attributes. The world is left-handed like most
// game engines (+X right, +Y up, +Z forward); a triangle (a, b, c) faces the
// side that cross(b - a, c - a) points to. Empty attribute arrays mean the
// default (normal +Y, uv 0, colour white). Colours are sRGB, as picked.
//
// The renderer uploads a mesh the first time it draws it; after editing the
// arrays call MarkChanged, which also refreshes the bounds.
class Mesh {
public:
    // A mesh may be a SkinnedMesh, which a renderer tells by its type.
    Mesh() = default;
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;
    virtual ~Mesh() = default;

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;  // (0, 0) is the top left of the image
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;  // three per triangle; empty: positions in threes
    DetailLevels detail;                 // none: always drawn as it is

    void MarkChanged();
    std::uint64_t version() const { return version_; }
    const Bounds& bounds() const { return bounds_; }

    // Placeholders and simple props, centred on the origin.
    static MeshRef Box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
    // Lies in the XZ plane, facing +Y.
    static MeshRef Plane(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f));
    static MeshRef Sphere(float radius, int segments = 24, int rings = 16,
                          const glm::vec4& color = glm::vec4(1.0f));
    // Along Y; `height` is the full length including both caps.
    static MeshRef Capsule(float radius, float height, int segments = 24, int rings = 16,
                           const glm::vec4& color = glm::vec4(1.0f));
    // Along Y, closed at both ends.
    static MeshRef Cylinder(float radius, float height, int segments = 24,
                            const glm::vec4& color = glm::vec4(1.0f));

    // What a backend keeps for an uploaded mesh; freed with the mesh.
    struct GpuData {
        virtual ~GpuData() = default;
        std::uint64_t owner = 0;    // the renderer instance that made it
        std::uint64_t version = 0;  // the mesh version it holds
    };
    mutable std::unique_ptr<GpuData> gpu;

private:
    std::uint64_t version_ = 0;
    Bounds bounds_;
};

}  // namespace engine
