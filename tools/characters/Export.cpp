#include "tools/characters/Export.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "tools/characters/Gltf.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

constexpr float kRoughness = 0.75f;

// The share of a 1920-pixel-high screen the body's longest side spans at the lowest size each
// level is drawn at: the full model from about 420 pixels up, the middle level from about 150,
// the coarsest below. The idle trainee's body spans about 580 pixels of a 1920-pixel screen
// (full model) and 290 of a 960-pixel one (middle level); the match's throwers about 210 and its
// crowd about 100 of a 960-pixel one.
constexpr float kFigureCoverage[kDetailLevels] = {0.22f, 0.08f, 0.0f};

// Places a mesh's levels on `node`: the full one on the node, the coarser ones on nodes of their
// own that the node lists.
void AddLevels(GltfFile& file, int node, const std::string& name, const Levels& levels,
               int material, int skin, float figure) {
    file.SetNodeMesh(node, file.AddMesh(name, *levels[0], material), skin);
    if (levels.size() < 2) return;
    std::vector<int> coarser;
    std::vector<float> coverage;
    const float share = LargestSide(*levels[0]) / figure;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        coverage.push_back(kFigureCoverage[level] * share);
        if (level == 0) continue;
        const std::string levelName = name + "_LOD" + std::to_string(level);
        const int levelNode = file.AddNode(levelName);
        file.SetNodeMesh(levelNode, file.AddMesh(levelName, *levels[level], material), skin);
        coarser.push_back(levelNode);
    }
    file.SetNodeLevels(node, coarser, coverage);
}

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

float LargestSide(const MeshData& mesh) {
    if (mesh.position.empty()) return 0.0f;
    glm::vec3 lo = mesh.position[0], hi = mesh.position[0];
    for (const glm::vec3& p : mesh.position) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const glm::vec3 size = hi - lo;
    return std::max(size.x, std::max(size.y, size.z));
}

bool WriteCharacter(const std::string& path, const Levels& body, const Levels& face, float figure,
                    const std::vector<Clip>& clips) {
    GltfFile file;
    const int root = file.AddNode("Character");
    file.AddRoot(root);
    const std::vector<int> joints = AddSkeleton(file, root);
    const int skin = AddSkeletonSkin(file, joints);
    const int material = file.AddMaterial("Skin", 0.0f, kRoughness);
    for (const auto& [name, levels] :
         {std::pair<const char*, const Levels*>{"Body", &body}, {"Face", &face}}) {
        const int node = file.AddNode(name);
        AddLevels(file, node, name, *levels, material, skin, figure);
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

bool WriteSkinnedPart(const std::string& path, const std::string& name, const Levels& mesh,
                      float figure) {
    GltfFile file;
    const int root = file.AddNode(name);
    file.AddRoot(root);
    const std::vector<int> joints = AddSkeleton(file, root);
    const int skin = AddSkeletonSkin(file, joints);
    const int node = file.AddNode(name + "_mesh");
    AddLevels(file, node, name, mesh, file.AddMaterial(name, 0.0f, kRoughness), skin, figure);
    file.AddChild(root, node);
    return file.Save(path);
}

bool WriteProp(const std::string& path, const std::string& name, const Levels& mesh, float figure) {
    GltfFile file;
    const int node = file.AddNode(name);
    file.AddRoot(node);
    AddLevels(file, node, name, mesh, file.AddMaterial(name, 0.0f, kRoughness), -1, figure);
    return file.Save(path);
}

}  // namespace characters
