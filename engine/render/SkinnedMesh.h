#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// A target shape: offsets added to the bind shape, scaled by the shape's
// weight (1 = the whole offset). A shape mostly moves a small part of its
// mesh (an arm, the belly), so only the vertices it moves are kept, each
// with its offsets; every other vertex stays where it is.
struct BlendShape {
    std::string name;
    std::vector<std::uint32_t> vertices;    // ascending, each once
    std::vector<glm::vec3> deltaPositions;  // beside vertices
    std::vector<glm::vec3> deltaNormals;    // beside vertices; empty: normals stay as they are

    // The offsets of any vertex of the mesh (zero where the shape leaves it).
    glm::vec3 PositionDelta(std::size_t vertex) const;
    glm::vec3 NormalDelta(std::size_t vertex) const;
};

// A run of the index list drawn with one material.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// A mesh bent by bones and blend shapes. The base arrays hold the bind shape;
// vertex i follows up to four bones, boneIndices[i] with boneWeights[i]
// (summing to 1). The renderer deforms it on the GPU; EvaluateVertex is the
// same arithmetic on the CPU.
class SkinnedMesh : public Mesh {
public:
    // The renderer's bone palette holds this many bones plus one slot for
    // the skeleton's root, which every index past the bones falls back to.
    static constexpr int kMaxBones = 64;
    // A vertex with this index follows the root (the importer gives it to
    // vertices without weights).
    static constexpr std::uint16_t kRootIndex = 0xFFFF;

    std::vector<glm::u16vec4> boneIndices;
    std::vector<glm::vec4> boneWeights;
    // Per bone: from mesh space into the bone's space at bind time (the
    // inverse of the bone's bind placement).
    std::vector<glm::mat4> bindposes;
    std::vector<BlendShape> blendShapes;
    // Empty: one run, the whole mesh.
    std::vector<SubMesh> subMeshes;

    int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    // -1 when no shape has the name.
    int GetBlendShapeIndex(std::string_view name) const;
    bool skinned() const { return !bindposes.empty(); }

    // Where vertex i lands, given one matrix per palette slot (mesh space to
    // the drawing object's space at the current pose; indices past the end
    // use the last one) and blend-shape weights as fractions (1 = the full
    // target; other values apply as they are), as in a SkinPose. Without
    // matrices the vertex stays in mesh space.
    glm::vec3 EvaluateVertex(std::size_t i, std::span<const glm::mat4> skinMatrices,
                             std::span<const float> weights) const;

    // A box around the bind shape with the blend shapes at these weights
    // (fractions: 1 = the full target).
    Bounds BlendedBounds(std::span<const float> weights) const;
    // The bone indices that carry weight, ascending (kRootIndex included
    // when a vertex follows the root).
    const std::vector<std::uint16_t>& usedBones() const;
    // Beside usedBones: a box around the bind positions of the vertices
    // each of those bones carries.
    const std::vector<Bounds>& usedBoneBounds() const;

private:
    struct Derived {
        std::uint64_t version = ~0ull;
        std::vector<Bounds> shapeDeltaBounds;
        std::vector<std::uint16_t> usedBones;
        std::vector<Bounds> usedBoneBounds;
    };
    const Derived& derived() const;
    mutable Derived derived_;
};

// A skinned mesh as one draw sees it, filled by the skinned renderer.
struct SkinPose {
    const SkinnedMesh* mesh = nullptr;
    // Palette: per bone, mesh space to the drawing object's space; the last
    // entry is the root. Empty: not skinned (blend shapes only).
    std::vector<glm::mat4> skinMatrices;
    std::vector<float> blendWeights;  // per shape; 1 = the full target
    Bounds bounds;                    // of the deformed mesh, object space
};

}  // namespace engine
