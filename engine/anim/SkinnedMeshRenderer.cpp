#include "engine/anim/SkinnedMeshRenderer.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Folds the eight corners of a box through a matrix into `into`.
void Expand(const Bounds& box, const glm::mat4& m, Bounds& into) {
    for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                               (k & 4) ? box.max.z : box.min.z);
        const glm::vec3 p(m * glm::vec4(corner, 1.0f));
        into.min = glm::min(into.min, p);
        into.max = glm::max(into.max, p);
    }
}

}  // namespace

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float percent) {
    if (index < 0 || index >= blendShapeCount()) {
        Log::Error("blend shape " + std::to_string(index) + " of " + name() +
                   " does not exist; the mesh has " + std::to_string(blendShapeCount()));
        return;
    }
    if (weights_.size() <= static_cast<std::size_t>(index))
        weights_.resize(static_cast<std::size_t>(index) + 1, 0.0f);
    weights_[static_cast<std::size_t>(index)] = percent;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 0.0f;
    return weights_[static_cast<std::size_t>(index)];
}

const SkinPose& SkinnedMeshRenderer::UpdatePose() const {
    SkinPose& pose = pose_;
    pose.mesh = LevelMesh();
    pose.skinMatrices.clear();
    pose.blendWeights.clear();
    if (!sharedMesh) return pose;
    const SkinnedMesh& mesh = *sharedMesh;

    const std::size_t shapes = static_cast<std::size_t>(mesh.blendShapeCount());
    pose.blendWeights.resize(shapes, 0.0f);
    for (std::size_t s = 0; s < std::min(shapes, weights_.size()); ++s)
        pose.blendWeights[s] = weights_[s] / 100.0f;
    const Bounds blended = mesh.BlendedBounds(pose.blendWeights);
    if (!mesh.skinned()) {
        pose.bounds = blended;
        return pose;
    }

    const glm::mat4 toObject = glm::inverse(transform()->localToWorldMatrix());
    const std::size_t count =
        std::min(mesh.bindposes.size(), static_cast<std::size_t>(SkinnedMesh::kMaxBones));
    pose.skinMatrices.resize(count + 1);
    int rootIndex = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const Transform* bone = i < bones.size() ? bones[i] : nullptr;
        if (!bone) continue;
        if (bone == rootBone && rootIndex < 0) rootIndex = static_cast<int>(i);
        pose.skinMatrices[i] = toObject * bone->localToWorldMatrix() * mesh.bindposes[i];
    }
    glm::mat4 root(1.0f);
    if (rootIndex >= 0) {
        root = pose.skinMatrices[static_cast<std::size_t>(rootIndex)];
    } else if (rootBone) {
        root = toObject * rootBone->localToWorldMatrix();
    }
    for (std::size_t i = 0; i < count; ++i)
        if (i >= bones.size() || !bones[i]) pose.skinMatrices[i] = root;
    pose.skinMatrices[count] = root;

    // Each vertex is a blend of its bones' placements of its blended
    // position, which lies in each of those bones' boxes (grown by the blend
    // shapes as the whole box grows), so the boxes the bones carry hold it.
    constexpr float kInf = std::numeric_limits<float>::max();
    pose.bounds = {glm::vec3(kInf), glm::vec3(-kInf)};
    const glm::vec3 growLo = blended.min - mesh.bounds().min;
    const glm::vec3 growHi = blended.max - mesh.bounds().max;
    const std::vector<std::uint16_t>& used = mesh.usedBones();
    const std::vector<Bounds>& carried = mesh.usedBoneBounds();
    for (std::size_t b = 0; b < used.size(); ++b)
        Expand({carried[b].min + growLo, carried[b].max + growHi},
               pose.skinMatrices[std::min<std::size_t>(used[b], count)], pose.bounds);
    if (pose.bounds.min.x > pose.bounds.max.x) pose.bounds = blended;
    return pose;
}

const SkinnedMesh* SkinnedMeshRenderer::LevelMesh() const {
    const DetailLevels* levels = sharedMesh ? &sharedMesh->detail : nullptr;
    if (!levels || detailLevel_ <= 0 || detailLevel_ > static_cast<int>(levels->meshes.size()))
        return sharedMesh.get();
    const auto* level = dynamic_cast<const SkinnedMesh*>(
        levels->meshes[static_cast<std::size_t>(detailLevel_ - 1)].get());
    return level ? level : sharedMesh.get();
}

bool SkinnedMeshRenderer::PickLevel(const SkinPose& pose) const {
    const DetailLevels& levels = sharedMesh->detail;
    const DetailView* view = Camera::currentDetailView();
    if (!view || levels.empty()) return true;
    // The size of the bind shape, which does not swell and shrink as the
    // bones move, at the place the pose puts it.
    detailLevel_ = PickDetailLevel(levels.thresholds,
                                   ScreenCoverage(LongestSide(sharedMesh->bounds()),
                                                  (pose.bounds.min + pose.bounds.max) * 0.5f,
                                                  transform()->localToWorldMatrix(), *view),
                                   detailLevel_);
    return detailLevel_ <= static_cast<int>(levels.meshes.size());
}

void SkinnedMeshRenderer::CollectDraws(std::vector<DrawItem>& out) const {
    if (!sharedMesh) return;
    SkinPose& pose = pose_;
    UpdatePose();
    if (!PickLevel(pose)) return;
    const SkinnedMesh* drawn = LevelMesh();
    pose.mesh = drawn;
    const bool deformed = !pose.skinMatrices.empty() ||
                          std::any_of(pose.blendWeights.begin(), pose.blendWeights.end(),
                                      [](float w) { return w != 0.0f; });
    const glm::mat4 world = transform()->localToWorldMatrix();
    const std::vector<SubMesh>& runs = drawn->subMeshes;
    // A mesh of one run (an imported mesh of one material) casts from the
    // next level whole; one of several runs casts as it is drawn, as the
    // level's runs are not its own. A level's vertices are the full mesh's
    // own, so it lies within the surface and does not shadow it.
    const DetailLevels& levels = sharedMesh->detail;
    const auto coarser = static_cast<std::size_t>(std::max(detailLevel_, 0));
    const SkinnedMesh* shadowMesh =
        runs.size() <= 1 && coarser < levels.meshes.size()
            ? dynamic_cast<const SkinnedMesh*>(levels.meshes[coarser].get())
            : nullptr;
    if (shadowMesh && shadowMesh->subMeshes.size() > 1) shadowMesh = nullptr;
    const std::size_t runCount = std::max<std::size_t>(runs.size(), 1);
    for (std::size_t i = 0; i < runCount; ++i) {
        DrawItem item;
        item.localToWorld = world;
        item.mesh = drawn;
        if (!materials.empty()) item.material = materials[std::min(i, materials.size() - 1)].get();
        item.castShadows = castShadows;
        item.skin = deformed ? &pose : nullptr;
        item.shadowMesh = shadowMesh;
        if (!runs.empty()) {
            item.firstIndex = runs[i].firstIndex;
            item.indexCount = runs[i].indexCount;
            if (item.indexCount == 0) continue;
        }
        out.push_back(item);
    }
}

}  // namespace engine
