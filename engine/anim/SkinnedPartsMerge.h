#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class SkinnedMesh;
class SkinnedMeshRenderer;

// Joins the skinned parts of a figure that look alike to the renderer (the
// same material setup, shadow casting and number of detail levels) into one
// mesh on a child of `figure` named `name`, so the figure costs one draw
// where it cost one per part. Each part's vertices keep following the bones
// they followed, and its blend shapes are baked in at the weights it has now:
// the joined figure can no longer be reshaped, which suits figures that only
// play animations. The joined parts' objects are taken out of the figure.
// Parts drawn in several runs or with more bones than a draw takes stay as
// they are. Figures joined by one SkinnedPartsMerge that come out the same
// share their joined mesh, as they shared their parts' meshes before.
class SkinnedPartsMerge {
public:
    // The joined renderers.
    std::vector<SkinnedMeshRenderer*> Merge(GameObject* figure, const std::string& name);

private:
    SkinnedMeshRenderer* JoinGroup(GameObject* figure,
                                   const std::vector<SkinnedMeshRenderer*>& parts,
                                   const std::string& name);
    std::vector<std::shared_ptr<SkinnedMesh>> made_;
};

}  // namespace engine
