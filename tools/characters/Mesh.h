#pragma once

// Triangle meshes for glTF, built from parametric surfaces.
//
// A surface is a grid over (t, u): t runs along the shape, u around it (u wraps, 0 = 1). Each
// part of a model is one surface; its normals are smooth across the whole part. Rings may be
// repeated at the same t to start a new colour with a crisp edge (the repeated rings share
// their position, so the shading stays smooth across them).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace characters {

// Up to four joint influences; the weights are normalised when the mesh is built.
struct Skin {
    std::array<int, 4> joint{};
    std::array<float, 4> weight{};

    static Skin One(int j);
    static Skin Two(int a, int b, float towardsB);
    // Mixes two sets of influences; keeps the four largest.
    static Skin Mix(const Skin& a, const Skin& b, float towardsB);
};

struct MorphTarget {
    std::string name;
    std::vector<glm::vec3> position;  // offsets from the base mesh
    std::vector<glm::vec3> normal;
};

struct MeshData {
    std::vector<glm::vec3> position;
    std::vector<glm::vec3> normal;
    std::vector<glm::vec4> color;  // linear RGBA
    std::vector<Skin> skin;        // empty for a mesh that is not skinned
    std::vector<std::uint32_t> index;
    std::vector<MorphTarget> targets;
};

// A position along or around a surface, and where its colour is looked up. They differ only for
// a repeated ring, whose two copies take their colours from either side of the edge.
struct Sample {
    float at;
    float colorAt;
};
using Samples = std::vector<Sample>;

// count + 1 samples from a to b, both ends included.
Samples Even(int count, float a = 0.0f, float b = 1.0f);
// count samples around, u = 0 .. (count - 1) / count.
Samples Around(int count);
// Samples over [a, b] with an edge at every value of `edges`: the ring there is repeated and
// each copy takes the colour of its own side. `perUnit` sets the density (samples per 1.0).
Samples Banded(float a, float b, const std::vector<float>& edges, float perUnit);

// One sample at each value, and two (one per colour side) at each edge; all sorted.
Samples Rings(std::vector<float> values, const std::vector<float>& edges = {});

struct Grid {
    Samples along;
    Samples around;
    bool startPole = true;  // the first ring collapses to one point
    bool endPole = true;
};

using PointFn = std::function<glm::vec3(float t, float u)>;
using ColorFn = std::function<glm::vec4(float t, float u, const glm::vec3& p)>;
using SkinFn = std::function<Skin(float t, float u, const glm::vec3& p)>;

// How finely a model is built: level 0 is the full model; each coarser level keeps about every
// second (level 1) or fourth (level 2) ring and column of each surface, and level 1 every ring
// and column at an edge between colours, so it covers the same shape with the same colour edges,
// skin weights and blend shapes on about a quarter or a sixteenth of the triangles.
constexpr int kDetailLevels = 3;

// The samples of one direction of a surface kept at a detail level, by index: the ends of an
// open run and the samples marked in `stays` always stay; between them every second (level 1) or
// fourth (level 2) sample is kept, spread evenly. A wrapping run (around) keeps at least four
// samples.
std::vector<std::size_t> DetailIndices(const Samples& samples, int level, bool wraps,
                                       const std::vector<bool>& stays);

class MeshBuilder {
public:
    explicit MeshBuilder(int detail = 0) : detail_(detail) {}
    // The grid's winding follows the right-hand rule with t forward and u turning: a surface
    // whose u turns anticlockwise when seen from the end of t faces outwards.
    void Surface(const Grid& grid, const PointFn& point, const ColorFn& color,
                 const SkinFn& skin = nullptr);
    // Finishes the normals (smooth within each surface).
    MeshData Build() const;

private:
    struct Part {
        std::size_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    int detail_ = 0;
    MeshData mesh_;
    std::vector<Part> parts_;
};

// How muscular each part is: -1 fully thin, 0 neutral, +1 fully strong.
struct Shape {
    float arm = 0.0f;
    float leg = 0.0f;
    float body = 0.0f;
};

// Builds a mesh once for the neutral shape and once per target shape; the targets store the
// differences, so every build must make the same topology.
MeshData BuildWithTargets(const std::function<MeshData(const Shape&)>& build,
                          const std::vector<std::pair<std::string, Shape>>& targets);

// Stops the tool with a message; for faults in the modelling code itself.
[[noreturn]] void Fail(const std::string& message);

// Colours: sRGB hex as picked by eye, stored linear as glTF wants.
glm::vec4 Hex(unsigned rgb, float alpha = 1.0f);
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float f);

// Small shaping helpers.
float Smooth(float edge0, float edge1, float x);     // smoothstep, edges in either order
float Bump(float x, float centre, float halfWidth);  // 1 at the centre, 0 past halfWidth

// A smooth curve through (x, y) points, monotone between them (no overshoot); flat outside.
class Curve {
public:
    Curve(std::initializer_list<glm::vec2> points);
    float operator()(float x) const;

private:
    std::vector<glm::vec2> p_;
    std::vector<float> slope_;
};

// Picks among thin (m = -1), neutral (0) and strong (+1) values.
inline float Muscle(float thin, float neutral, float strong, float m) {
    return m < 0.0f ? neutral + (thin - neutral) * -m : neutral + (strong - neutral) * m;
}

// An orthonormal frame whose third axis is `axis`, with n as close to `hint` as possible.
struct Frame {
    glm::vec3 n, b, axis;
    Frame(const glm::vec3& axisDirection, const glm::vec3& hint);
    // A point of a ring of radii (rn, rb) around the axis at angle u (turns, 0 = along n).
    glm::vec3 Ring(float u, float rn, float rb) const;
};

}  // namespace characters
