#pragma once

#include <memory>
#include <vector>

#include "engine/render/Scene3D.h"
#include "engine/render/SkinnedMesh.h"

namespace engine {

class Transform;

// Draws a skinned mesh bent by its bones and blend shapes.
//
// Bone i of the mesh follows bones[i]; the array may be replaced at any time
// (dressing re-binds a costume to the avatar's skeleton) and entries may be
// empty. A vertex weighted to an empty entry, or to an index past the
// array, follows the root: rootBone as bound when it is one of the bones,
// otherwise the mesh's bind shape held in the space of rootBone, or of this
// object when there is no rootBone. Without bind poses the mesh is not
// skinned and only its blend shapes apply. Submesh i is drawn with
// materials[i] (the last one repeats; none: plain white). A mesh with detail
// levels is drawn at the one its size on screen calls for, on the same bones
// with the same weights; shadows follow the level drawn.
class SkinnedMeshRenderer : public Renderable {
public:
    std::shared_ptr<SkinnedMesh> sharedMesh;
    std::vector<MaterialRef> materials;
    std::vector<Transform*> bones;
    Transform* rootBone = nullptr;

    int blendShapeCount() const { return sharedMesh ? sharedMesh->blendShapeCount() : 0; }
    // Percent: 100 is the full target shape; values outside 0..100 apply as
    // they are (a negative weight pushes away from the target). An index
    // outside the mesh's shapes is reported and ignored.
    void SetBlendShapeWeight(int index, float percent);
    float GetBlendShapeWeight(int index) const;

    // The pose drawn now: the palette in this object's space, the weights as
    // fractions and the mesh of the detail level drawn last. CollectDraws
    // fills it the same way.
    const SkinPose& UpdatePose() const;

    // The detail level drawn last (0: sharedMesh itself; -1: not drawn yet).
    int detailLevel() const { return detailLevel_; }

    void CollectDraws(std::vector<DrawItem>& out) const override;

private:
    // sharedMesh, or the level of it drawn last.
    const SkinnedMesh* LevelMesh() const;
    // Picks the level for the camera being collected; false when the mesh is
    // too small to draw at all.
    bool PickLevel(const SkinPose& pose) const;

    std::vector<float> weights_;  // percent, by shape
    mutable SkinPose pose_;
    mutable int detailLevel_ = -1;
};

}  // namespace engine
