#pragma once

// Flat-shaded solids for sets: boxes, cylinders and flags, added to one mesh
// per part of the set. Every face has its own vertices, so edges stay crisp.

#include <glm/glm.hpp>

#include "tools/characters/Mesh.h"

namespace arena {

using characters::MeshData;

// Lighter and darker versions of a colour, for trims and shading by hand.
glm::vec4 Shade(const glm::vec4& colour, float factor);

class Solids {
public:
    // A box centred on `centre`, turned `yaw` degrees about +Y.
    void Box(const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour,
             float yaw = 0.0f);
    // A cylinder from `from` to `to`; the ends are capped.
    void Cylinder(const glm::vec3& from, const glm::vec3& to, float radius, const glm::vec4& colour,
                  int sides = 16);
    // A flat shape in the plane z = `z`, facing -Z and +Z, from a convex
    // outline given anticlockwise as seen from -Z.
    void Flat(const std::vector<glm::vec2>& outline, float z, float thickness,
              const glm::vec4& colour);

    const MeshData& mesh() const { return mesh_; }

private:
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec4& colour);
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                  const glm::vec4& colour);

    MeshData mesh_;
};

}  // namespace arena
