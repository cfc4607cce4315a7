#pragma once

#include <cstddef>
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
//
// A merge for figures never seen up close can start at a coarser level of
// their parts (`finestLevel`: 0 the full meshes), and spare the memory of
// joined meshes that would never be drawn: such a figure, brought closer,
// shows that level at every size above it.
class SkinnedPartsMerge {
public:
    explicit SkinnedPartsMerge(std::size_t finestLevel = 0);
    ~SkinnedPartsMerge();
    // The joined renderers.
    std::vector<SkinnedMeshRenderer*> Merge(GameObject* figure, const std::string& name);

private:
    SkinnedMeshRenderer* JoinGroup(GameObject* figure,
                                   const std::vector<SkinnedMeshRenderer*>& parts,
                                   const std::string& name);
    struct Made;
    std::size_t finestLevel_;
    std::vector<Made> made_;
};

}  // namespace engine
