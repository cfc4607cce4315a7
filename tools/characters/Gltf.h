#pragma once

// A small glTF 2.0 writer: one binary buffer, one accessor per attribute, saved as .glb.

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "tools/characters/Mesh.h"

namespace characters {

class GltfFile {
public:
    GltfFile();

    // Adds a node (name, optional translation and rotation) and returns its index.
    int AddNode(const std::string& name, const glm::vec3& translation = glm::vec3(0.0f),
                const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    void AddChild(int parent, int child);
    // The scene's root nodes.
    void AddRoot(int node);

    int AddMaterial(const std::string& name, float metallic, float roughness);
    // A mesh of one primitive; the targets' names go into the mesh's extras as "targetNames",
    // where Blender and most importers look for them.
    int AddMesh(const std::string& name, const MeshData& mesh, int material);
    void SetNodeMesh(int node, int mesh, int skin = -1);
    // Coarser stand-ins for a node's mesh, glTF's way (the MSFT_lod extension): the nodes that
    // hold them, finer first and outside the scene's tree, and in the node's extras as
    // "MSFT_screencoverage" the share of the screen's height down to which the node itself
    // and then each stand-in is drawn.
    void SetNodeLevels(int node, const std::vector<int>& levelNodes,
                       const std::vector<float>& coverage);
    int AddSkin(const std::string& name, const std::vector<int>& jointNodes,
                const std::vector<glm::mat4>& inverseBind, int skeleton);

    struct Channel {
        int node;
        std::vector<glm::quat> rotation;  // one per time, or empty
        std::vector<glm::vec3> translation;
    };
    void AddAnimation(const std::string& name, const std::vector<float>& times,
                      const std::vector<Channel>& channels);

    bool Save(const std::string& path) const;

private:
    int View(const void* data, std::size_t bytes, int target);
    int Accessor(int view, int componentType, std::size_t count, const char* type,
                 nlohmann::json min = nullptr, nlohmann::json max = nullptr);
    int Vec3(const std::vector<glm::vec3>& values, bool bounds, int target);
    int Vec4(const std::vector<glm::vec4>& values, int target);

    nlohmann::json doc_;
    std::vector<unsigned char> bin_;
};

}  // namespace characters
