#pragma once

// The glTF import's own pieces, shared by GltfAsset.cpp (load, nodes, skins,
// materials, instances), GltfAssetAccessors.cpp, GltfAssetMeshes.cpp and
// GltfAssetAnimations.cpp. Nothing outside engine/anim includes this.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/GltfAsset.h"

namespace engine {

struct GltfAsset::Data {
    std::filesystem::path path;
    std::vector<Node> nodes;
    std::vector<int> roots;
    std::vector<Skin> skins;
    std::vector<MaterialRef> materials;
    std::vector<AnimationClipRef> clips;
    std::vector<std::shared_ptr<SkinnedMesh>> nodeMeshes;
    std::vector<std::vector<MaterialRef>> nodeMaterials;
};

namespace gltf {

// glTF is right-handed, the engine left-handed: both mirror on X.
inline glm::vec3 Mirror(const glm::vec3& v) {
    return {-v.x, v.y, v.z};
}
inline glm::quat Mirror(const glm::quat& q) {
    return glm::quat(q.w, q.x, -q.y, -q.z);
}
inline glm::mat4 Mirror(const glm::mat4& m) {
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return flip * m * flip;
}

// Colours glTF gives in linear space become sRGB, as the engine keeps them.
inline float LinearToSrgb(float c) {
    return std::pow(std::clamp(c, 0.0f, 1.0f), 1.0f / 2.2f);
}
inline glm::vec4 LinearToSrgb(const glm::vec4& c) {
    return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b), c.a};
}

inline std::string NameOr(const std::string& name, const char* kind, std::size_t index) {
    return name.empty() ? kind + std::to_string(index) : name;
}

// The loaded values of one accessor, each component widened to double
// (normalised integers already scaled to 0..1 or -1..1).
struct Values {
    int components = 0;
    std::size_t count = 0;
    std::vector<double> data;

    double At(std::size_t element, int component) const {
        return data[element * static_cast<std::size_t>(components) +
                    static_cast<std::size_t>(component)];
    }
    glm::vec3 Vec3(std::size_t i) const {
        return {static_cast<float>(At(i, 0)), static_cast<float>(At(i, 1)),
                static_cast<float>(At(i, 2))};
    }
};

// Reads accessors with every count checked against the bytes it indexes
// before anything is allocated, so a damaged file costs an error line, never
// gigabytes or a read past a buffer.
class Accessors {
public:
    Accessors(const tinygltf::Model& model, std::string source);

    void Error(const std::string& reason) const;

    // False, after an error line naming `what`, when the accessor is missing
    // or does not fit its buffers.
    bool Fetch(int index, const std::string& what, Values& out) const;
    // An optional attribute: present, the right shape and one per vertex.
    bool Attribute(const std::map<std::string, int>& attributes, const char* name,
                   std::initializer_list<int> components, std::size_t vertices,
                   const std::string& where, Values& out) const;

    // No file describes more elements than its buffers hold bytes, not even
    // with accessors that start as zeros and have no bytes of their own.
    std::size_t MaxElements() const { return maxElements_; }

private:
    struct Span {
        const unsigned char* first = nullptr;
        std::size_t stride = 0;
        int componentSize = 0;
    };
    // Where `count` elements of a buffer view start, every byte checked to
    // lie inside the view and its buffer.
    bool Locate(int viewIndex, std::size_t byteOffset, int componentType, int components,
                std::size_t count, const std::string& what, Span& out) const;
    static void Read(const Span& span, int componentType, bool normalized, int components,
                     std::size_t count, double* out);
    bool ApplySparse(const tinygltf::Accessor& a, const std::string& what, Values& out) const;

    const tinygltf::Model& model_;
    std::string source_;
    std::size_t maxElements_ = 0;
};

// Turns a parsed tinygltf model into the asset's data. Each fault is
// reported (file and reason) and the faulty part is left out.
class Importer {
public:
    // What one file may make, summed over everything that names the same
    // data: many times the richest model a phone draws, and still a bounded
    // cost for a small file that names one large accessor or skin from many
    // places. Vertex copies (blend shapes included), bones bound by drawn
    // nodes (one per node plus its skin's joints), animation keys (times and
    // values).
    static constexpr std::size_t kMaxImportedVertices = std::size_t{1} << 22;
    static constexpr std::size_t kMaxBoundBones = std::size_t{1} << 20;
    static constexpr std::size_t kMaxAnimationKeys = std::size_t{1} << 24;

    Importer(const tinygltf::Model& model, const std::filesystem::path& file, GltfAsset::Data& out);

    void Run();

private:
    void Error(const std::string& reason) const { accessors_.Error(reason); }

    // materials, nodes and skins (GltfAsset.cpp)
    TextureRef ImageTexture(int textureIndex);
    void ReadMaterials();
    void ReadNodes();
    void ReadSkins();

    // meshes (GltfAssetMeshes.cpp)
    std::vector<std::string> TargetNames(const tinygltf::Mesh& mesh) const;
    std::shared_ptr<SkinnedMesh> ImportMesh(int meshIndex, std::vector<int>& materials);
    void BindSkin(SkinnedMesh& mesh, int skinIndex) const;
    void ReadNodeMeshes();
    void ReadDetailLevels();

    // animations (GltfAssetAnimations.cpp)
    void ReadAnimations();
    bool ReadChannel(const tinygltf::Animation& animation, const tinygltf::AnimationChannel& src,
                     const std::string& where, AnimationChannel& out) const;

    const tinygltf::Model& model_;
    Accessors accessors_;
    GltfAsset::Data& out_;
    std::vector<std::vector<glm::mat4>> skinBinds_;
    std::map<int, TextureRef> textures_;
    // What is left of the limits above.
    std::size_t vertexBudget_ = kMaxImportedVertices;
    std::size_t boneBudget_ = kMaxBoundBones;
    std::size_t keyBudget_ = kMaxAnimationKeys;
};

}  // namespace gltf
}  // namespace engine
