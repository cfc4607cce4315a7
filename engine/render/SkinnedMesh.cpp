/*
 * Deforms single vertices on the CPU and works out boxes and bone lists from the mesh's arrays.
 * EvaluateVertex adds the weighted blend shape offsets first and then applies the blended bone
 * matrices to the result. BlendedBounds, usedBones and usedBoneBounds all read one cache, which
 * derived() refills on the first call after version() changes, so an edit to the arrays shows in
 * it only once version() differs.
 */
#include "engine/render/SkinnedMesh.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
glm::vec3 DeltaOf(const BlendShape& shape, const std::vector<glm::vec3>& deltas,
                  std::size_t vertex) {
    // The binary search needs vertices in ascending order. With vertices {2, 5, 9}, vertex 5 gives
    // entry 1, while vertex 6 lands on 9 and counts as unmoved.
    const auto it = std::lower_bound(shape.vertices.begin(), shape.vertices.end(), vertex);
    if (it == shape.vertices.end() || *it != vertex) return glm::vec3(0.0f);
    const auto entry = static_cast<std::size_t>(it - shape.vertices.begin());
    // A list shorter than vertices, such as an empty deltaNormals, gives zero offsets.
    return entry < deltas.size() ? deltas[entry] : glm::vec3(0.0f);
}
}  // namespace

glm::vec3 BlendShape::PositionDelta(std::size_t vertex) const {
    return DeltaOf(*this, deltaPositions, vertex);
}

glm::vec3 BlendShape::NormalDelta(std::size_t vertex) const {
    return DeltaOf(*this, deltaNormals, vertex);
}

int SkinnedMesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i)
        if (blendShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

glm::vec3 SkinnedMesh::EvaluateVertex(std::size_t i, std::span<const glm::mat4> skinMatrices,
                                      std::span<const float> weights) const {
    if (i >= positions.size()) return glm::vec3(0.0f);
    glm::vec3 p = positions[i];
    const std::size_t shapes = std::min(weights.size(), blendShapes.size());
    for (std::size_t s = 0; s < shapes; ++s) p += blendShapes[s].PositionDelta(i) * weights[s];
    if (skinMatrices.empty()) return p;

    const glm::u16vec4 joints = i < boneIndices.size() ? boneIndices[i] : glm::u16vec4(kRootIndex);
    const glm::vec4 w = i < boneWeights.size() ? boneWeights[i] : glm::vec4(1, 0, 0, 0);
    // Needs at least one matrix, which the return above ensures. Indices past the end clamp to
    // this slot: with 3 matrices, kRootIndex picks matrix 2.
    const std::size_t last = skinMatrices.size() - 1;
    glm::mat4 skin(0.0f);
    for (int k = 0; k < 4; ++k) skin += skinMatrices[std::min<std::size_t>(joints[k], last)] * w[k];
    return glm::vec3(skin * glm::vec4(p, 1.0f));
}

const SkinnedMesh::Derived& SkinnedMesh::derived() const {
    if (derived_.version == version()) return derived_;
    derived_.version = version();

    derived_.shapeDeltaBounds.clear();
    for (const BlendShape& shape : blendShapes) {
        Bounds b;  // the origin is inside: a zero offset is always possible
        for (const glm::vec3& d : shape.deltaPositions) {
            b.min = glm::min(b.min, d);
            b.max = glm::max(b.max, d);
        }
        derived_.shapeDeltaBounds.push_back(b);
    }

    // One flag for each 16-bit index, so no joint value falls outside, and reading the flags in
    // order yields usedBones already sorted.
    std::vector<bool> used(kRootIndex + 1, false);
    const auto jointsOf = [this](std::size_t v) {
        return v < boneIndices.size() ? boneIndices[v] : glm::u16vec4(kRootIndex);
    };
    const auto weightsOf = [this](std::size_t v) {
        return v < boneWeights.size() ? boneWeights[v] : glm::vec4(1, 0, 0, 0);
    };
    for (std::size_t v = 0; v < positions.size(); ++v)
        for (int k = 0; k < 4; ++k)
            if (weightsOf(v)[k] != 0.0f) used[jointsOf(v)[k]] = true;
    derived_.usedBones.clear();
    for (std::size_t j = 0; j < used.size(); ++j)
        if (used[j]) derived_.usedBones.push_back(static_cast<std::uint16_t>(j));

    constexpr float kInf = std::numeric_limits<float>::max();
    // Each box starts inside out, so the first position sets both corners. Every listed bone has
    // at least one weighted vertex to do so.
    derived_.usedBoneBounds.assign(derived_.usedBones.size(),
                                   Bounds{glm::vec3(kInf), glm::vec3(-kInf)});
    for (std::size_t v = 0; v < positions.size(); ++v) {
        for (int k = 0; k < 4; ++k) {
            if (weightsOf(v)[k] == 0.0f) continue;
            // Finds the exact bone, since the same nonzero-weight test filled usedBones.
            const auto at = std::lower_bound(derived_.usedBones.begin(), derived_.usedBones.end(),
                                             jointsOf(v)[k]);
            Bounds& b =
                derived_.usedBoneBounds[static_cast<std::size_t>(at - derived_.usedBones.begin())];
            b.min = glm::min(b.min, positions[v]);
            b.max = glm::max(b.max, positions[v]);
        }
    }
    return derived_;
}

// Adds each shape's extremes as if a single vertex had them all, so the box may be looser than the
// deformed mesh. On an axis where a delta box runs from -1 to 3, a weight of -0.5 moves min by
// -1.5 and max by 0.5.
Bounds SkinnedMesh::BlendedBounds(std::span<const float> weights) const {
    Bounds b = bounds();
    const Derived& d = derived();
    const std::size_t shapes = std::min(weights.size(), d.shapeDeltaBounds.size());
    for (std::size_t s = 0; s < shapes; ++s) {
        const float w = weights[s];
        const Bounds& delta = d.shapeDeltaBounds[s];
        // A negative weight pushes the other way, so the box's sides swap.
        b.min += w >= 0.0f ? delta.min * w : delta.max * w;
        b.max += w >= 0.0f ? delta.max * w : delta.min * w;
    }
    return b;
}

const std::vector<std::uint16_t>& SkinnedMesh::usedBones() const {
    return derived().usedBones;
}

const std::vector<Bounds>& SkinnedMesh::usedBoneBounds() const {
    return derived().usedBoneBounds;
}

}  // namespace engine
