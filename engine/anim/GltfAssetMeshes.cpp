// Mesh import: every primitive of a glTF mesh as a submesh of one
// SkinnedMesh, with its skin's bind poses and its blend shapes.

#include <set>

#include "engine/anim/GltfAssetImport.h"
#include "engine/core/Log.h"

namespace engine::gltf {
// Names are gathered by position: entry t belongs to blend shape t. The list may be empty or
// shorter than the number of shapes, so the caller must check its length before reading an entry.
std::vector<std::string> Importer::TargetNames(const tinygltf::Mesh& mesh) const {
    std::vector<std::string> names;
    auto take = [&](const tinygltf::Value& extras) {
        if (!extras.IsObject() || !extras.Has("targetNames")) return;
        const tinygltf::Value& list = extras.Get("targetNames");
        if (!list.IsArray()) return;
        for (std::size_t i = 0; i < list.ArrayLen(); ++i) {
            const tinygltf::Value& v = list.Get(static_cast<int>(i));
            // An entry that is not a string still takes its place as an empty name. Skipping it
            // would shift each later name onto the wrong shape.
            names.push_back(v.IsString() ? v.Get<std::string>() : std::string());
        }
    };
    take(mesh.extras);
    // The names on the mesh itself win; those on its first primitive are read only when the mesh
    // gives none.
    if (names.empty() && !mesh.primitives.empty()) take(mesh.primitives.front().extras);
    return names;
}

// All primitives of one mesh as one SkinnedMesh with a submesh each.
std::shared_ptr<SkinnedMesh> Importer::ImportMesh(int meshIndex, std::vector<int>& materials) {
    // The index is used unchecked here, so the caller must have compared it with the model's mesh
    // count. ReadNodeMeshes does this before it calls.
    const tinygltf::Mesh& src = model_.meshes[static_cast<std::size_t>(meshIndex)];
    auto mesh = std::make_shared<SkinnedMesh>();
    mesh->name = NameOr(src.name, "mesh", static_cast<std::size_t>(meshIndex));
    std::size_t targets = 0;
    // The primitive with the most targets sets the number of shapes for the whole mesh. With
    // primitives of 2 and 5 targets the mesh gets 5 shapes, and the first primitive adds no
    // vertices to the last three.
    for (const auto& p : src.primitives) targets = std::max(targets, p.targets.size());
    const std::vector<std::string> names = TargetNames(src);
    mesh->blendShapes.resize(targets);
    for (std::size_t t = 0; t < targets; ++t)
        mesh->blendShapes[t].name =
            t < names.size() && !names[t].empty() ? names[t] : "shape" + std::to_string(t);
    // These flags gather over all primitives. An array may go at the end only if no primitive
    // filled it, because the arrays are shared by every submesh.
    bool anyUVs = false, anyColors = false, anyJoints = false, anyShapeNormals = false;

    // Each check that can drop a primitive comes before anything is appended to the mesh, so a
    // skipped one leaves no stray vertices, submesh or material entry behind.
    for (std::size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const tinygltf::Primitive& p = src.primitives[pi];
        const std::string where = "mesh " + mesh->name + " primitive " + std::to_string(pi);
        // A negative mode means the file gave none, and glTF's default is triangles.
        const int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES) {
            Error(where + " is not made of triangles (mode " + std::to_string(mode) +
                  "); it is left out");
            continue;
        }
        const auto position = p.attributes.find("POSITION");
        Values positions;
        if (position == p.attributes.end() ||
            !accessors_.Fetch(position->second, where + " POSITION", positions) ||
            positions.components != 3) {
            Error(where + " has no usable positions; it is left out");
            continue;
        }
        // The limit is tested by division, so a huge count cannot overflow a product. With the
        // full budget of 4194304 and 1000000 vertices the quotient is 4: three blend shapes (4
        // copies) pass, four (5 copies) do not. An n of zero must skip the division.
        const std::size_t n = positions.count;
        // Each vertex is kept once plus once per blend shape.
        if (n > 0 && targets + 1 > vertexBudget_ / n) {
            Error(where + " has " + std::to_string(n) + " vertices and " + std::to_string(targets) +
                  " blend shapes, more than a model may hold; it is " + "left out");
            continue;
        }
        // The budget belongs to the importer, not to this mesh, so the same glTF mesh imported
        // again for another skin is charged again.
        vertexBudget_ -= n * (targets + 1);
        std::vector<std::uint32_t> indices;
        if (p.indices >= 0) {
            Values raw;
            if (!accessors_.Fetch(p.indices, where + " indices", raw) || raw.components != 1) {
                Error(where + " has unusable indices; it is left out");
                continue;
            }
            bool inRange = true;
            indices.resize(raw.count);
            for (std::size_t i = 0; i < raw.count; ++i) {
                const double v = raw.data[i];
                // Once one index fails, inRange stays false, and the rest are stored as 0. The
                // cast to an integer is thus made only for values known to lie in 0..n-1.
                inRange = inRange && v >= 0.0 && v < static_cast<double>(n);
                indices[i] = inRange ? static_cast<std::uint32_t>(v) : 0;
            }
            if (!inRange) {
                Error(where + " has an index past its last vertex; it is left out");
                continue;
            }
        } else {
            // Without an index list the vertices are taken in file order, three to a triangle, so
            // the code below needs just one path.
            indices.resize(n);
            for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<std::uint32_t>(i);
        }
        // Drops a trailing partial triangle, so 8 indices become 6. The loops below read t + 1 and
        // t + 2 without a check and rely on this.
        indices.resize(indices.size() - indices.size() % 3);

        Values normals, uvs, colors, joints, weights;
        const bool hasNormals =
            accessors_.Attribute(p.attributes, "NORMAL", {3}, n, where, normals);
        const bool hasUVs = accessors_.Attribute(p.attributes, "TEXCOORD_0", {2}, n, where, uvs);
        const bool hasColors =
            accessors_.Attribute(p.attributes, "COLOR_0", {3, 4}, n, where, colors);
        // Joints and weights count only as a pair; if either is unusable the vertices fall back to
        // the root.
        const bool hasJoints =
            accessors_.Attribute(p.attributes, "JOINTS_0", {4}, n, where, joints) &&
            accessors_.Attribute(p.attributes, "WEIGHTS_0", {4}, n, where, weights);
        anyUVs = anyUVs || hasUVs;
        anyColors = anyColors || hasColors;
        anyJoints = anyJoints || hasJoints;

        // Indices in the file count from the primitive's own first vertex. Adding base moves them
        // to its place in the shared arrays: after a primitive of 100 vertices, index 5 of the
        // next becomes 105.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        // Exact room, not a doubling: the arrays live as long as the asset,
        // and growth by push_back would leave up to half of them unused.
        const std::size_t vertices = base + n;
        mesh->positions.reserve(vertices);
        mesh->normals.reserve(vertices);
        mesh->uvs.reserve(vertices);
        mesh->colors.reserve(vertices);
        mesh->boneIndices.reserve(vertices);
        mesh->boneWeights.reserve(vertices);
        mesh->indices.reserve(mesh->indices.size() + indices.size());
        // Every array gets one entry per vertex, with a default where the attribute is missing.
        // This keeps them parallel when one primitive has, say, UVs and another has not.
        for (std::size_t i = 0; i < n; ++i) {
            mesh->positions.push_back(Mirror(positions.Vec3(i)));
            mesh->normals.push_back(hasNormals ? Mirror(normals.Vec3(i)) : glm::vec3(0.0f));
            mesh->uvs.push_back(hasUVs ? glm::vec2(static_cast<float>(uvs.At(i, 0)),
                                                   static_cast<float>(uvs.At(i, 1)))
                                       : glm::vec2(0.0f));
            // White is the default, and a three-component colour keeps its alpha of 1. The
            // conversion to sRGB leaves alpha alone.
            glm::vec4 color(1.0f);
            if (hasColors) {
                for (int c = 0; c < colors.components; ++c)
                    color[c] = static_cast<float>(colors.At(i, c));
                color = LinearToSrgb(color);
            }
            mesh->colors.push_back(color);
            glm::u16vec4 j(SkinnedMesh::kRootIndex);
            glm::vec4 w(1.0f, 0.0f, 0.0f, 0.0f);
            if (hasJoints) {
                for (int k = 0; k < 4; ++k) {
                    // The cap of 65534 keeps the cast within 16 bits and keeps 65535 from ever
                    // coming out of a file's joint number. Whether the skin has such a bone is
                    // checked later, in BindSkin.
                    j[k] = static_cast<std::uint16_t>(std::clamp(joints.At(i, k), 0.0, 65534.0));
                    // Negative weights become 0. The sum is not brought to 1 here; BindSkin does
                    // that once it has dropped weights on absent bones.
                    w[k] = static_cast<float>(std::max(weights.At(i, k), 0.0));
                }
            }
            mesh->boneIndices.push_back(j);
            mesh->boneWeights.push_back(w);
        }
        const auto first = static_cast<std::uint32_t>(mesh->indices.size());
        // The mirror turns faces around; swapping two corners turns
        // them back.
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            mesh->indices.push_back(base + indices[t]);
            mesh->indices.push_back(base + indices[t + 2]);
            mesh->indices.push_back(base + indices[t + 1]);
        }
        if (!hasNormals) {
            // glTF asks for generated normals; smooth ones read better
            // on low-poly art than none at all.
            for (std::size_t t = first; t < mesh->indices.size(); t += 3) {
                // These indices already include base and the swapped corners, so the cross product
                // points out of the same side of the face as in the file.
                const std::uint32_t a = mesh->indices[t], b = mesh->indices[t + 1],
                                    c = mesh->indices[t + 2];
                // The cross product is left unnormalised: its length is twice the triangle's area,
                // so larger faces pull harder on the normals of the vertices they share.
                const glm::vec3 face = glm::cross(mesh->positions[b] - mesh->positions[a],
                                                  mesh->positions[c] - mesh->positions[a]);
                for (std::uint32_t v : {a, b, c}) mesh->normals[v] += face;
            }
            // Starts at base so that earlier primitives' normals stay as they are. A vertex with
            // no face, or whose faces cancel out, has length 0 and gets straight up instead of a
            // division by zero.
            for (std::size_t i = base; i < mesh->normals.size(); ++i) {
                const float len = glm::length(mesh->normals[i]);
                mesh->normals[i] = len > 0.0f ? mesh->normals[i] / len : glm::vec3(0, 1, 0);
            }
        }
        for (std::size_t t = 0; t < targets; ++t) {
            BlendShape& shape = mesh->blendShapes[t];
            Values dp, dn;
            // A primitive with fewer targets than the mesh has shapes must not index past its own
            // list; for the missing ones both flags are false and no vertex is recorded.
            const bool hasP = t < p.targets.size() &&
                              accessors_.Attribute(p.targets[t], "POSITION", {3}, n,
                                                   where + " target " + std::to_string(t), dp);
            const bool hasN = t < p.targets.size() &&
                              accessors_.Attribute(p.targets[t], "NORMAL", {3}, n,
                                                   where + " target " + std::to_string(t), dn);
            anyShapeNormals = anyShapeNormals || hasN;
            // Only the vertices the shape moves; normal offsets stay beside
            // every entry until the end shows whether any primitive has them.
            for (std::size_t i = 0; i < n; ++i) {
                const glm::vec3 moved = hasP ? Mirror(dp.Vec3(i)) : glm::vec3(0.0f);
                const glm::vec3 turned = hasN ? Mirror(dn.Vec3(i)) : glm::vec3(0.0f);
                // A vertex is kept if either its position or its normal changes. The three arrays
                // of a shape grow together, so entry e of each describes the same vertex.
                if (moved == glm::vec3(0.0f) && turned == glm::vec3(0.0f)) continue;
                shape.vertices.push_back(base + static_cast<std::uint32_t>(i));
                shape.deltaPositions.push_back(moved);
                shape.deltaNormals.push_back(turned);
            }
        }
        // The submesh covers just the indices added in this pass, as a start and a count.
        mesh->subMeshes.push_back(
            {first, static_cast<std::uint32_t>(mesh->indices.size()) - first});
        const bool knownMaterial =
            p.material >= 0 && static_cast<std::size_t>(p.material) < out_.materials.size();
        if (p.material >= 0 && !knownMaterial)
            Error(where + " uses material " + std::to_string(p.material) + ", which is missing");
        // One entry per submesh, in the same order, with -1 for no known material. ReadNodeMeshes
        // turns that into a null reference, so the positions still match.
        materials.push_back(knownMaterial ? p.material : -1);
    }
    // Null tells the caller that no primitive could be used.
    if (mesh->subMeshes.empty()) return nullptr;
    // Swapped out rather than cleared, which would keep their memory for
    // the asset's whole life.
    auto release = [](auto& array) { std::decay_t<decltype(array)>().swap(array); };
    if (!anyUVs) release(mesh->uvs);
    if (!anyColors) release(mesh->colors);
    // Both arrays go together. If the node has a skin, BindSkin fills them again with every vertex
    // on the root.
    if (!anyJoints) {
        release(mesh->boneIndices);
        release(mesh->boneWeights);
    }
    for (BlendShape& shape : mesh->blendShapes) {
        if (!anyShapeNormals) release(shape.deltaNormals);
        shape.vertices.shrink_to_fit();
        shape.deltaPositions.shrink_to_fit();
        shape.deltaNormals.shrink_to_fit();
    }
    return mesh;
}

// Gives a mesh its skin's bind poses and keeps every vertex's weights on
// bones the skin has.
void Importer::BindSkin(SkinnedMesh& mesh, int skinIndex) const {
    // Reads the skins and their bind poses by the same index, so both must be filled before this
    // runs and skinIndex must be valid.
    const GltfAsset::Skin& skin = out_.skins[static_cast<std::size_t>(skinIndex)];
    mesh.bindposes = skinBinds_[static_cast<std::size_t>(skinIndex)];
    // This only reports. The bind poses are kept whole, and SkinnedMeshRenderer::UpdatePose takes
    // no more than kMaxBones of them.
    if (mesh.bindposes.size() > static_cast<std::size_t>(SkinnedMesh::kMaxBones)) {
        Error("skin " + skin.name + " has " + std::to_string(mesh.bindposes.size()) +
              " bones; vertices on bones past " + std::to_string(SkinnedMesh::kMaxBones) +
              " follow the root");
    }
    bool reported = false;
    const std::size_t bones = mesh.bindposes.size();
    // Changes nothing when the mesh brought joints of its own. For one without them, it makes an
    // entry per vertex, fully weighted to the root.
    mesh.boneIndices.resize(mesh.positions.size(), glm::u16vec4(SkinnedMesh::kRootIndex));
    mesh.boneWeights.resize(mesh.positions.size(), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        glm::u16vec4& j = mesh.boneIndices[v];
        glm::vec4& w = mesh.boneWeights[v];
        for (int k = 0; k < 4; ++k) {
            // The root index is a marker rather than a bone number, so it has to be let through
            // before the comparison with the bone count.
            if (j[k] == SkinnedMesh::kRootIndex || j[k] < bones) continue;
            // Only a weight that would have had an effect is worth an error, and only the first
            // one per mesh; unused slots often hold arbitrary joint numbers.
            if (w[k] > 0.0f && !reported) {
                Error("mesh " + mesh.name + " weights a vertex to bone " + std::to_string(j[k]) +
                      " of skin " + skin.name + ", which has " + std::to_string(bones) +
                      "; such weights are dropped");
                reported = true;
            }
            w[k] = 0.0f;
        }
        // Rescales what is left to a sum of 1. With 4 bones, weights of 0.5 on bone 1 and 0.5 on
        // bone 9 become 0.5 and 0, then 1 and 0. If nothing is left, the vertex follows the root.
        const float sum = w.x + w.y + w.z + w.w;
        if (sum > 0.0f) {
            w /= sum;
        } else {
            j = glm::u16vec4(SkinnedMesh::kRootIndex);
            w = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

// Needs the nodes, skins and materials already read, with out_.nodes in the order of the model's
// nodes, since one index serves both. Nodes that end up without a mesh keep a null entry.
void Importer::ReadNodeMeshes() {
    const std::size_t n = out_.nodes.size();
    out_.nodeMeshes.resize(n);
    out_.nodeMaterials.resize(n);
    std::map<std::pair<int, int>, std::pair<std::shared_ptr<SkinnedMesh>, std::vector<MaterialRef>>>
        made;
    bool overBudget = false;
    for (std::size_t i = 0; i < n; ++i) {
        const tinygltf::Node& src = model_.nodes[i];
        GltfAsset::Node& node = out_.nodes[i];
        if (src.mesh < 0) continue;
        if (static_cast<std::size_t>(src.mesh) >= model_.meshes.size()) {
            Error("node " + node.name + " uses mesh " + std::to_string(src.mesh) +
                  ", which is missing");
            continue;
        }
        int skin = src.skin;
        if (skin >= 0 && static_cast<std::size_t>(skin) >= out_.skins.size()) {
            Error("node " + node.name + " uses skin " + std::to_string(skin) +
                  ", which is missing");
            // A missing skin costs the node only its skin; the mesh is still imported and drawn
            // unskinned.
            skin = -1;
        }
        node.skin = skin;
        // Nodes with the same mesh and skin share one SkinnedMesh. The skin is part of the key
        // because BindSkin writes bind poses and weights into the mesh. A failed import is
        // remembered as null too, so it is neither retried nor reported again.
        auto [it, fresh] = made.try_emplace({src.mesh, skin});
        if (fresh) {
            std::vector<int> indices;
            it->second.first = ImportMesh(src.mesh, indices);
            if (it->second.first) {
                if (skin >= 0) BindSkin(*it->second.first, skin);
                it->second.first->MarkChanged();
            }
            for (int m : indices)
                it->second.second.push_back(m >= 0 ? out_.materials[static_cast<std::size_t>(m)]
                                                   : nullptr);
        }
        if (!it->second.first) continue;
        // Charged for each node, even when the mesh is shared. A node without a skin costs 1 and
        // one with 60 joints costs 61, so the full budget of 1048576 covers 17189 such nodes.
        const std::size_t bones =
            1 + (skin >= 0 ? out_.skins[static_cast<std::size_t>(skin)].joints.size() : 0);
        if (bones > boneBudget_) {
            if (!overBudget)
                Error("node " + node.name +
                      " binds more bones than a model may hold; it is drawn without its mesh, "
                      "and so is every later node over the limit");
            overBudget = true;
            // The loop goes on, as a later node with fewer bones may still fit what is left.
            continue;
        }
        boneBudget_ -= bones;
        out_.nodeMeshes[i] = it->second.first;
        out_.nodeMaterials[i] = it->second.second;
        // A node's own weights replace the mesh's defaults as a whole; the two lists are not
        // merged.
        const std::vector<double>& start =
            !src.weights.empty() ? src.weights
                                 : model_.meshes[static_cast<std::size_t>(src.mesh)].weights;
        // glTF weights run from 0 to 1 where the engine uses percent, so 0.25 is stored as 25.
        // UpdatePose divides by 100 again.
        for (double w : start) node.weights.push_back(static_cast<float>(w * 100.0));
    }
}

// A node's coarser levels, glTF's way: the MSFT_lod extension lists the
// nodes that hold them, finer first, and the node's extras give as
// "MSFT_screencoverage" the least coverage each level is drawn at, the node's
// own first. A level must be on the node's skin with the mesh's blend shapes,
// or the dressing and shaping code would bend it differently from the mesh
// it stands in for. Level nodes outside the scene's tree are drawn only as
// levels, so they have no mesh of their own.
void Importer::ReadDetailLevels() {
    // Runs after ReadNodeMeshes, as it compares the finished meshes and the checked skin numbers
    // of the nodes.
    const std::size_t n = out_.nodes.size();
    std::vector<bool> isLevel(n, false);
    // A level never has levels of its own, so no list can lead back to where it started.
    std::set<const SkinnedMesh*> levelMeshes, meshesWithLevels;
    for (std::size_t i = 0; i < n; ++i) {
        const tinygltf::Node& src = model_.nodes[i];
        const auto lod = src.extensions.find("MSFT_lod");
        if (lod == src.extensions.end()) continue;
        const GltfAsset::Node& node = out_.nodes[i];
        const std::shared_ptr<SkinnedMesh>& mesh = out_.nodeMeshes[i];
        auto reject = [&](const std::string& why) {
            Error("node " + node.name + " MSFT_lod " + why + "; only its full mesh is drawn");
        };
        if (!mesh) {
            reject("stands on a node without a mesh");
            continue;
        }
        if (levelMeshes.count(mesh.get())) {
            reject("stands on a mesh that is another mesh's level");
            continue;
        }
        const tinygltf::Value& ids = lod->second.Get("ids");
        const tinygltf::Value& coverage = src.extras.Get("MSFT_screencoverage");
        if (!ids.IsArray() || ids.ArrayLen() == 0) {
            reject("lists no level nodes as \"ids\"");
            continue;
        }
        if (!coverage.IsArray() || coverage.ArrayLen() != ids.ArrayLen() + 1) {
            reject(
                "needs one screen coverage per level and one for the node itself in its "
                "extras as \"MSFT_screencoverage\"");
            continue;
        }
        DetailLevels levels;
        bool ok = true;
        // Two levels need three coverages, such as 0.5, 0.2 and 0. Equal neighbours pass, a rising
        // one does not. Anything but a number becomes -1 and fails the same test.
        for (std::size_t k = 0; ok && k < coverage.ArrayLen(); ++k) {
            const tinygltf::Value& c = coverage.Get(static_cast<int>(k));
            const double value = c.IsNumber() ? c.GetNumberAsDouble() : -1.0;
            ok = std::isfinite(value) && value >= 0.0 &&
                 (k == 0 || static_cast<float>(value) <= levels.thresholds.back());
            if (!ok) reject("screen coverages must be numbers from 0 up, falling level by level");
            levels.thresholds.push_back(static_cast<float>(value));
        }
        for (std::size_t k = 0; ok && k < ids.ArrayLen(); ++k) {
            const tinygltf::Value& id = ids.Get(static_cast<int>(k));
            const int level = id.IsInt() ? id.GetNumberAsInt() : -1;
            const std::string which = "level " + std::to_string(k + 1) + " ";
            // The range is tested first because the later tests index the node arrays with this
            // number.
            if (level < 0 || static_cast<std::size_t>(level) >= n ||
                static_cast<std::size_t>(level) == i || !out_.nodeMeshes[level]) {
                reject(which + "is no other node with a mesh");
                // One bad level refuses the whole list: the thresholds are matched to levels by
                // position and would not fit a shortened one.
                ok = false;
            } else if (out_.nodeMeshes[level] == mesh) {
                reject(which + "is the node's own mesh");
                ok = false;
            } else if (meshesWithLevels.count(out_.nodeMeshes[level].get())) {
                reject(which + "has levels of its own");
                ok = false;
            } else if (out_.nodes[level].skin != node.skin) {
                reject(which + "is on another skin than the node");
                ok = false;
            } else {
                const SkinnedMesh& coarse = *out_.nodeMeshes[level];
                // Names must match in order as well as in number, because the renderer hands the
                // full mesh's weights to the level by index.
                ok = coarse.blendShapeCount() == mesh->blendShapeCount();
                for (int s = 0; ok && s < mesh->blendShapeCount(); ++s)
                    ok = coarse.blendShapes[s].name == mesh->blendShapes[s].name;
                if (!ok) reject(which + "has other blend shapes than the node's mesh");
            }
            if (ok) {
                levels.meshes.push_back(out_.nodeMeshes[level]);
                isLevel[level] = true;
            }
        }
        if (!ok) continue;
        // Reached only when the whole list has passed, so a mesh never carries half a list of
        // levels.
        meshesWithLevels.insert(mesh.get());
        for (const MeshRef& level : levels.meshes)
            levelMeshes.insert(static_cast<const SkinnedMesh*>(level.get()));
        mesh->detail = std::move(levels);
    }
    // Has to wait until all nodes are done, since a level's mesh may be looked up by a later node.
    // The meshes themselves live on through the references in the detail lists. A level node
    // inside the tree keeps its mesh.
    for (std::size_t i = 0; i < n; ++i) {
        const bool inTree = out_.nodes[i].parent >= 0 ||
                            std::find(out_.roots.begin(), out_.roots.end(), static_cast<int>(i)) !=
                                out_.roots.end();
        if (isLevel[i] && !inTree) {
            out_.nodeMeshes[i] = nullptr;
            out_.nodeMaterials[i].clear();
        }
    }
}

}  // namespace engine::gltf
