#include "tools/characters/Export.h"

#include <glm/gtc/matrix_transform.hpp>

#include "tools/characters/Gltf.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

constexpr float kRoughness = 0.75f;

std::vector<int> AddSkeleton(GltfFile& file, int root) {
    std::vector<int> nodes(kJointCount);
    for (int j = 0; j < kJointCount; ++j) {
        const JointDef& def = Joints()[j];
        const glm::vec3 offset = def.parent < 0 ? def.bind : def.bind - Joints()[def.parent].bind;
        nodes[j] = file.AddNode(def.name, offset);
        file.AddChild(def.parent < 0 ? root : nodes[def.parent], nodes[j]);
    }
    return nodes;
}

int AddSkeletonSkin(GltfFile& file, const std::vector<int>& nodes) {
    std::vector<glm::mat4> inverseBind;
    for (const JointDef& def : Joints())
        inverseBind.push_back(glm::translate(glm::mat4(1.0f), -def.bind));
    return file.AddSkin("Skeleton", nodes, inverseBind, nodes[kHips]);
}

}  // namespace

bool WriteCharacter(const std::string& path, const MeshData& body, const MeshData& face,
                    const std::vector<Clip>& clips) {
    GltfFile file;
    const int root = file.AddNode("Character");
    file.AddRoot(root);
    const std::vector<int> joints = AddSkeleton(file, root);
    const int skin = AddSkeletonSkin(file, joints);
    const int material = file.AddMaterial("Skin", 0.0f, kRoughness);
    for (const auto& [name, mesh] :
         {std::pair<const char*, const MeshData*>{"Body", &body}, {"Face", &face}}) {
        const int node = file.AddNode(name);
        file.SetNodeMesh(node, file.AddMesh(name, *mesh, material), skin);
        file.AddChild(root, node);
    }
    const KegSocket socket = KegSocketPlacement();
    file.AddChild(joints[kRightHand],
                  file.AddNode("KegSocket", socket.translation, socket.rotation));

    for (const Clip& clip : clips) {
        const SampledClip sampled = SampleClip(clip);
        std::vector<GltfFile::Channel> channels;
        for (int j = 0; j < kJointCount; ++j) {
            GltfFile::Channel c{joints[j], {}, {}};
            for (const LocalPose& pose : sampled.poses) {
                c.rotation.push_back(pose.rotation[j]);
                if (j == kHips) c.translation.push_back(pose.hipsTranslation);
            }
            channels.push_back(std::move(c));
        }
        file.AddAnimation(clip.name, sampled.times, channels);
    }
    return file.Save(path);
}

bool WriteSkinnedPart(const std::string& path, const std::string& name, const MeshData& mesh) {
    GltfFile file;
    const int root = file.AddNode(name);
    file.AddRoot(root);
    const std::vector<int> joints = AddSkeleton(file, root);
    const int skin = AddSkeletonSkin(file, joints);
    const int node = file.AddNode(name + "_mesh");
    file.SetNodeMesh(node, file.AddMesh(name, mesh, file.AddMaterial(name, 0.0f, kRoughness)),
                     skin);
    file.AddChild(root, node);
    return file.Save(path);
}

bool WriteProp(const std::string& path, const std::string& name, const MeshData& mesh) {
    GltfFile file;
    const int node = file.AddNode(name);
    file.AddRoot(node);
    file.SetNodeMesh(node, file.AddMesh(name, mesh, file.AddMaterial(name, 0.0f, kRoughness)));
    return file.Save(path);
}

}  // namespace characters
