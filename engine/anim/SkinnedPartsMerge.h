#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;
class SkinnedMeshRenderer;

// Joins the skinned parts of a figure that look alike to the renderer (the
// same material setup, shadow casting and number of detail levels) into one
// mesh on a child of `figure` named `name`, so the figure costs one draw
// where it cost one per part. Each part's vertices keep following the bones
// they followed, and its blend shapes are baked in at the weights it has now:
// the joined figure can no longer be reshaped, which suits figures that only
// play animations. The joined parts' objects are taken out of the figure.
// Parts drawn in several runs or with more bones than a draw takes stay as
// they are. Returns the joined renderers.
std::vector<SkinnedMeshRenderer*> MergeSkinnedParts(GameObject* figure, const std::string& name);

}  // namespace engine
