#include "engine/anim/SkinnedPartsMerge.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/DetailLevel.h"
#include "engine/render/Material.h"

namespace engine {
namespace {

// Two parts can share a draw when the renderer would set them up alike; the
// material's name is only a label.
bool SameSetup(const SkinnedMeshRenderer& a, const SkinnedMeshRenderer& b) {
    const Material& x = *a.materials[0];
    const Material& y = *b.materials[0];
    return a.castShadows == b.castShadows &&
           a.sharedMesh->detail.meshes.size() == b.sharedMesh->detail.meshes.size() &&
           x.shader == y.shader && x.baseColor == y.baseColor && x.texture == y.texture &&
           x.smoothness == y.smoothness && x.doubleSided == y.doubleSided && x.blend == y.blend &&
           x.floats == y.floats && x.textureOffsets == y.textureOffsets;
}

bool Joinable(const SkinnedMeshRenderer& part) {
    return part.enabled() && part.sharedMesh && part.sharedMesh->skinned() &&
           part.sharedMesh->subMeshes.size() <= 1 && part.materials.size() == 1 &&
           part.materials[0];
}

// A palette slot of the joined mesh: a bone and the bind pose the part's
// vertices were bound with (two parts may bind one bone differently).
struct Slot {
    Transform* bone;
    glm::mat4 bindpose;
    bool operator<(const Slot& other) const {
        if (bone != other.bone) return bone < other.bone;
        return std::memcmp(&bindpose, &other.bindpose, sizeof(glm::mat4)) < 0;
    }
};

class Palette {
public:
    // The joined slot for each of a part's palette indices, the last for
    // what follows the part's root; false when the palette would overflow.
    bool Map(const SkinnedMeshRenderer& part, const SkinnedMesh& mesh,
             std::vector<std::uint16_t>& out) {
        const std::size_t count =
            std::min(mesh.bindposes.size(), static_cast<std::size_t>(SkinnedMesh::kMaxBones));
        // What the renderer does with the root: the root bone's own slot,
        // else the root bone itself, else the part's object, which leaves
        // with the join, so its parent carries its placement instead.
        const Transform* own = part.transform();
        Slot root{part.rootBone, glm::mat4(1.0f)};
        if (!root.bone) root = {own->parent(), own->localMatrix()};
        for (std::size_t i = 0; i < count; ++i)
            if (part.rootBone && i < part.bones.size() && part.bones[i] == part.rootBone) {
                root.bindpose = mesh.bindposes[i];
                break;
            }
        out.clear();
        for (std::size_t i = 0; i < count; ++i) {
            Transform* bone = i < part.bones.size() ? part.bones[i] : nullptr;
            out.push_back(Add(bone ? Slot{bone, mesh.bindposes[i]} : root));
        }
        out.push_back(Add(root));
        return slots_.size() <= static_cast<std::size_t>(SkinnedMesh::kMaxBones);
    }
    const std::vector<Slot>& slots() const { return slots_; }

private:
    std::uint16_t Add(const Slot& slot) {
        const auto [it, added] = index_.emplace(slot, static_cast<std::uint16_t>(slots_.size()));
        if (added) slots_.push_back(slot);
        return it->second;
    }
    std::map<Slot, std::uint16_t> index_;
    std::vector<Slot> slots_;
};

// Appends one part's mesh (at `level`) to `into`, bound through `palette`.
bool Append(const SkinnedMeshRenderer& part, const SkinnedMesh& mesh, Palette& palette,
            SkinnedMesh& into) {
    std::vector<std::uint16_t> slot;
    if (!palette.Map(part, mesh, slot)) return false;
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    const std::size_t n = mesh.positions.size();
    for (std::size_t v = 0; v < n; ++v) {
        into.positions.push_back(mesh.positions[v]);
        into.normals.push_back(v < mesh.normals.size() ? mesh.normals[v] : glm::vec3(0, 1, 0));
        into.uvs.push_back(v < mesh.uvs.size() ? mesh.uvs[v] : glm::vec2(0.0f));
        into.colors.push_back(v < mesh.colors.size() ? mesh.colors[v] : glm::vec4(1.0f));
        glm::u16vec4 bones(0);
        const glm::u16vec4 from = v < mesh.boneIndices.size()
                                      ? mesh.boneIndices[v]
                                      : glm::u16vec4(SkinnedMesh::kRootIndex);
        for (int k = 0; k < 4; ++k)
            bones[k] = slot[std::min<std::size_t>(from[k], slot.size() - 1)];
        into.boneIndices.push_back(bones);
        into.boneWeights.push_back(v < mesh.boneWeights.size() ? mesh.boneWeights[v]
                                                               : glm::vec4(1, 0, 0, 0));
    }
    // A shape moves only the vertices it lists.
    for (int s = 0; s < mesh.blendShapeCount(); ++s) {
        const float w = part.GetBlendShapeWeight(s) / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = mesh.blendShapes[static_cast<std::size_t>(s)];
        for (std::size_t k = 0; k < shape.vertices.size(); ++k) {
            if (shape.vertices[k] >= n) break;  // ascending: the rest lie past the mesh too
            const std::size_t v = base + shape.vertices[k];
            into.positions[v] += w * shape.deltaPositions[k];
            if (k < shape.deltaNormals.size()) into.normals[v] += w * shape.deltaNormals[k];
        }
    }
    for (std::size_t v = base; v < base + n; ++v) into.normals[v] = glm::normalize(into.normals[v]);
    if (!mesh.subMeshes.empty()) {
        const SubMesh& run = mesh.subMeshes[0];
        for (std::uint32_t i = run.firstIndex; i < run.firstIndex + run.indexCount; ++i)
            into.indices.push_back(base + mesh.indices[i]);
    } else if (!mesh.indices.empty()) {
        for (std::uint32_t i : mesh.indices) into.indices.push_back(base + i);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) into.indices.push_back(base + i);
    }
    return true;
}

// The parts' meshes at one detail level (0: their full meshes) as one.
std::shared_ptr<SkinnedMesh> Join(const std::vector<SkinnedMeshRenderer*>& parts, std::size_t level,
                                  const std::string& name, Palette& palette) {
    auto joined = std::make_shared<SkinnedMesh>();
    joined->name = level == 0 ? name : name + "_LOD" + std::to_string(level);
    for (const SkinnedMeshRenderer* part : parts) {
        const SkinnedMesh* mesh = level == 0
                                      ? part->sharedMesh.get()
                                      : dynamic_cast<const SkinnedMesh*>(
                                            part->sharedMesh->detail.meshes[level - 1].get());
        if (!mesh || !mesh->skinned() || mesh->subMeshes.size() > 1 ||
            !Append(*part, *mesh, palette, *joined))
            return nullptr;
    }
    return joined;
}

bool SameData(const SkinnedMesh& a, const SkinnedMesh& b) {
    return a.positions == b.positions && a.normals == b.normals && a.uvs == b.uvs &&
           a.colors == b.colors && a.indices == b.indices && a.boneIndices == b.boneIndices &&
           a.boneWeights == b.boneWeights && a.bindposes == b.bindposes;
}

bool SameMesh(const SkinnedMesh& a, const SkinnedMesh& b) {
    if (!SameData(a, b) || a.detail.thresholds != b.detail.thresholds ||
        a.detail.meshes.size() != b.detail.meshes.size())
        return false;
    for (std::size_t level = 0; level < a.detail.meshes.size(); ++level)
        if (!SameData(static_cast<const SkinnedMesh&>(*a.detail.meshes[level]),
                      static_cast<const SkinnedMesh&>(*b.detail.meshes[level])))
            return false;
    return true;
}

}  // namespace

SkinnedMeshRenderer* SkinnedPartsMerge::JoinGroup(GameObject* figure,
                                                  const std::vector<SkinnedMeshRenderer*>& parts,
                                                  const std::string& name) {
    // Every level binds through one palette, as the renderer's bones serve them all.
    Palette palette;
    std::shared_ptr<SkinnedMesh> joined = Join(parts, 0, name, palette);
    if (!joined) return nullptr;
    const DetailLevels& first = parts[0]->sharedMesh->detail;
    for (std::size_t level = 1; level <= first.meshes.size(); ++level) {
        std::shared_ptr<SkinnedMesh> coarser = Join(parts, level, name, palette);
        if (!coarser) return nullptr;
        coarser->MarkChanged();
        joined->detail.meshes.push_back(std::move(coarser));
    }
    joined->MarkChanged();
    for (const Slot& slot : palette.slots()) joined->bindposes.push_back(slot.bindpose);
    for (const MeshRef& level : joined->detail.meshes)
        static_cast<SkinnedMesh&>(*level).bindposes = joined->bindposes;
    // A level is picked by the share of the screen the mesh spans; scaled to
    // the joined mesh's size, the first part's thresholds switch where its
    // own levels did (every part's levels are set for the whole figure).
    if (!first.empty()) {
        const float scale = LongestSide(joined->bounds()) /
                            std::max(LongestSide(parts[0]->sharedMesh->bounds()), 1e-6f);
        for (float t : first.thresholds) joined->detail.thresholds.push_back(t * scale);
    }

    // Figures dressed alike share one joined mesh, as their parts were shared.
    const auto earlier = std::find_if(made_.begin(), made_.end(),
                                      [&](const auto& mesh) { return SameMesh(*mesh, *joined); });
    if (earlier != made_.end()) {
        joined = *earlier;
    } else {
        made_.push_back(joined);
    }

    GameObject* holder = GameObject::Create(name, figure->transform());
    auto* renderer = holder->AddComponent<SkinnedMeshRenderer>();
    renderer->sharedMesh = std::move(joined);
    renderer->materials = parts[0]->materials;
    renderer->castShadows = parts[0]->castShadows;
    for (const Slot& slot : palette.slots()) renderer->bones.push_back(slot.bone);
    renderer->rootBone = palette.slots().back().bone;
    return renderer;
}

std::vector<SkinnedMeshRenderer*> SkinnedPartsMerge::Merge(GameObject* figure,
                                                           const std::string& name) {
    std::vector<std::vector<SkinnedMeshRenderer*>> groups;
    for (SkinnedMeshRenderer* part : figure->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (part->gameObject() == figure || !Joinable(*part)) continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return SameSetup(*g[0], *part); });
        if (group == groups.end()) {
            groups.push_back({part});
        } else {
            group->push_back(part);
        }
    }
    std::vector<SkinnedMeshRenderer*> joined;
    for (const auto& group : groups) {
        if (group.size() < 2) continue;
        SkinnedMeshRenderer* renderer =
            JoinGroup(figure, group, joined.empty() ? name : name + std::to_string(joined.size()));
        if (!renderer) continue;
        joined.push_back(renderer);
        // A part's object that holds nothing else goes with it; else only
        // its renderer does.
        for (SkinnedMeshRenderer* part : group) {
            GameObject* object = part->gameObject();
            const bool bare =
                object->transform()->childCount() == 0 && object->components().size() <= 2;
            if (bare) {
                object->SetActive(false);
                Destroy(object);
            } else {
                part->SetEnabled(false);
                Destroy(part);
            }
        }
    }
    return joined;
}

}  // namespace engine
