#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMesh.h"

namespace engine {

// A glTF 2.0 file (.glb or .gltf) read once: its node tree, meshes with
// skins and blend shapes (morph targets, named by the mesh's
// extras.targetNames when present), materials and animation clips.
//
// glTF's right-handed space is mirrored on X into the engine's left-handed
// one: a model's front (+Z) still faces +Z, its right side (-X in glTF)
// lands on +X, and nothing turns inside out. Colours glTF gives in linear
// space (base colour factors, vertex colours) become sRGB, as the engine
// keeps them. Faults in the file are reported (file and reason) and the
// faulty part is left out; the rest still loads.
class GltfAsset {
public:
    struct Node {
        std::string name;
        int parent = -1;
        std::vector<int> children;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int skin = -1;               // index into skins()
        std::vector<float> weights;  // starting blend-shape weights, percent
    };
    struct Skin {
        std::string name;
        std::vector<int> joints;  // node per bone; -1 where the file names no valid node
        int skeleton = -1;        // the root joint's node, or -1
    };

    // Null, after an error line, when the file cannot be read or is not
    // glTF. Assets are kept by path; a renderer change reloads them so their
    // textures belong to the renderer in use.
    static std::shared_ptr<const GltfAsset> Load(const std::filesystem::path& file);
    static void ClearCache();

    const std::filesystem::path& path() const;
    const std::vector<Node>& nodes() const;
    // The scene's top nodes.
    const std::vector<int>& roots() const;
    const std::vector<Skin>& skins() const;
    const std::vector<MaterialRef>& materials() const;
    const std::vector<AnimationClipRef>& clips() const;

    // -1 / empty when there is none of that name.
    int FindNode(std::string_view name) const;
    AnimationClipRef FindClip(std::string_view name) const;
    // The mesh drawn at a node (skinned ones carry their skin's bind poses),
    // and its materials by submesh; empty for nodes without one.
    std::shared_ptr<SkinnedMesh> NodeMesh(int node) const;
    const std::vector<MaterialRef>& NodeMaterials(int node) const;

    // A template named after the file that builds the scene under the
    // instance's root: one object per node, named after it, with the node's
    // placement, and on nodes with a mesh a MeshRenderer (one plain
    // submesh) or a SkinnedMeshRenderer bound to the instance's own joint
    // objects. Instances share meshes and materials.
    TemplateRef Template() const;

    // What the asset and its template share (defined in GltfAssetImport.h).
    struct Data;

private:
    std::shared_ptr<const Data> data_;
    TemplateRef template_;
};

}  // namespace engine
