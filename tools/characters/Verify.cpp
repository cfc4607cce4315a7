/*
 * Loads each expected .glb model from a folder and checks that its joints, meshes, blend shapes,
 * clips and coarser levels have the form the game relies on. VerifyFolder lists the files and
 * picks a check by kind; each file gets its own Checker, which is handed by reference through the
 * check functions, prints faults to stderr and remembers that one occurred. The character, costume
 * and keg checks find meshes by walking the scene's tree and pass their primitives to
 * CheckPrimitive, which reads skin weights through AccessorReader. CheckAllLevels then covers the
 * coarser levels, which hang outside that tree. Most checks carry on after a fault, so one run can
 * report several problems.
 */
#include "tools/characters/Verify.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "tools/characters/Model.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

// Holds the verdict for one file: ok_ starts true, the first fault clears it, and nothing sets it
// again.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}
    void Fault(const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", file_.c_str(), what.c_str());
        ok_ = false;
    }
    // Hands the condition back so that a caller can stop or skip where later code depends on it.
    // The message is built before the call even when the check passes, so it must not read data
    // that the condition guards.
    bool Expect(bool condition, const std::string& what) {
        if (!condition) Fault(what);
        return condition;
    }
    bool ok() const { return ok_; }

private:
    std::string file_;
    bool ok_ = true;
};

// Reads accessor element i, component c, as a float (normalised integers scaled to 0..1).
class AccessorReader {
public:
    // Each early return leaves data_ null, which valid() reports. An index of -1, meaning an
    // absent attribute, ends up here too, so callers need no separate test for it.
    AccessorReader(const tinygltf::Model& model, int index) {
        if (index < 0 || index >= static_cast<int>(model.accessors.size())) return;
        const tinygltf::Accessor& a = model.accessors[index];
        // Sparse accessors, and those without a buffer view, do not keep all their values as one
        // plain run of bytes, so Get could not read them.
        if (a.sparse.isSparse || a.bufferView < 0) return;
        const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
        const tinygltf::Buffer& buffer = model.buffers[view.buffer];
        components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
        type_ = a.componentType;
        normalized_ = a.normalized;
        const int size =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        // Without an explicit stride in the view this is the packed element size; for interleaved
        // data it is the distance from one vertex to the next.
        stride_ = a.ByteStride(view);
        if (components_ <= 0 || size <= 0 || stride_ <= 0) return;
        const std::size_t begin = view.byteOffset + a.byteOffset;
        // The last element needs only its own bytes, not a full stride: 10 elements of 4 floats at
        // stride 32 end at 9 * 32 + 16 = 304, not 320. A count of zero skips the test because the
        // unsigned count - 1 would wrap round.
        if (a.count > 0 &&
            begin + (a.count - 1) * stride_ + components_ * size > buffer.data.size())
            return;
        data_ = buffer.data.data() + begin;
        count_ = a.count;
    }
    bool valid() const { return data_ != nullptr; }
    std::size_t count() const { return count_; }
    int components() const { return components_; }
    // Does no range checks: call it only when valid() holds, with i below count() and c below
    // components().
    float Get(std::size_t i, int c) const {
        const unsigned char* p = data_ + i * stride_;
        switch (type_) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied byte by byte because the buffer is raw bytes and the address may not be
                // aligned for a float.
                std::memcpy(&f, p + 4 * c, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Weights may be normalised, so 51 becomes 51 / 255 = 0.2; joint indices are not,
                // and 51 stays 51.
                return normalized_ ? p[c] / 255.0f : p[c];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p + 2 * c, 2);
                return normalized_ ? v / 65535.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t v;
                std::memcpy(&v, p + 4 * c, 4);
                return static_cast<float>(v);
            }
            // Component types not listed above, such as the signed ones, read as zero.
            default:
                return 0.0f;
        }
    }

private:
    // Points into the model's own buffer, so the reader must not outlive the model.
    const unsigned char* data_ = nullptr;
    std::size_t count_ = 0;
    int components_ = 0, type_ = 0, stride_ = 0;
    bool normalized_ = false;
};

// Taken from the rig's joint table, so a joint added there is required here without a second list
// to keep in step.
std::set<std::string> RequiredJoints() {
    std::set<std::string> names;
    for (const JointDef& j : Joints()) names.insert(j.name);
    return names;
}

// Returns the first node with exactly this name, or -1 if there is none.
int FindNode(const tinygltf::Model& model, const std::string& name) {
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Checks one skinned or plain primitive and returns, per vertex, the joint name carrying the
// most weight (empty for a mesh without skin).
std::vector<std::string> CheckPrimitive(Checker& check, const tinygltf::Model& model,
                                        const tinygltf::Primitive& prim, const tinygltf::Skin* skin,
                                        const std::string& where) {
    // Filled one vertex at a time. A fault ends the walk and returns the names gathered so far, so
    // callers must not count on one entry per vertex.
    std::vector<std::string> dominant;
    auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    const int position = attr("POSITION");
    if (!check.Expect(position >= 0, where + " has no POSITION")) return dominant;
    // The position count is the yardstick for the other attributes and the blend shapes, which is
    // why a primitive without POSITION stops here.
    const std::size_t count = model.accessors[position].count;
    check.Expect(attr("NORMAL") >= 0, where + " has no NORMAL (smooth shading needs normals)");
    for (const auto& [name, accessor] : prim.attributes)
        check.Expect(model.accessors[accessor].count == count,
                     where + " attribute " + name + " has a different vertex count");
    // A blend shape stores one offset per base vertex, so its count has to match exactly.
    for (std::size_t t = 0; t < prim.targets.size(); ++t) {
        auto it = prim.targets[t].find("POSITION");
        check.Expect(it != prim.targets[t].end() && model.accessors[it->second].count == count,
                     where + " blend shape " + std::to_string(t) + " lacks matching POSITION");
    }
    // Whatever follows concerns weights only; an unskinned primitive is done.
    if (skin == nullptr) return dominant;
    AccessorReader joints(model, attr("JOINTS_0")), weights(model, attr("WEIGHTS_0"));
    if (!check.Expect(joints.valid() && weights.valid(),
                      where + " is skinned but has no readable JOINTS_0 / WEIGHTS_0"))
        return dominant;
    // Stops at the first bad vertex, so that one mistake running through a mesh does not print a
    // line for each vertex.
    for (std::size_t v = 0; v < count; ++v) {
        float sum = 0.0f, best = -1.0f;
        int bestJoint = -1;
        for (int c = 0; c < 4; ++c) {
            const float w = weights.Get(v, c);
            const int j = static_cast<int>(joints.Get(v, c));
            sum += w;
            // An index with zero weight has no effect, so only slots that carry weight must lie
            // within the skin.
            if (w > 0.0f && (j < 0 || j >= static_cast<int>(skin->joints.size()))) {
                check.Fault(where + " vertex " + std::to_string(v) + " uses joint " +
                            std::to_string(j) + " outside the skin");
                return dominant;
            }
            // Strictly greater, so on a tie the earlier slot wins.
            if (w > best) {
                best = w;
                bestJoint = j;
            }
        }
        // The tolerance leaves room for rounding: four weights stored as bytes are each off by at
        // most 0.5 / 255, together about 0.008. This must come before the lookup below, since a
        // vertex with four zero weights would leave bestJoint at an index that skipped the range
        // test.
        if (std::abs(sum - 1.0f) > 0.01f) {
            check.Fault(where + " vertex " + std::to_string(v) + " weights add up to " +
                        std::to_string(sum));
            return dominant;
        }
        // JOINTS_0 holds positions in the skin's joint list, not node numbers, hence the two steps
        // to reach a name.
        dominant.push_back(model.nodes[skin->joints[bestJoint]].name);
    }
    return dominant;
}

// Borrowed pointers into the model, valid only while it lives unchanged; skin is null for a plain
// mesh.
struct SkinnedMesh {
    const tinygltf::Mesh* mesh = nullptr;
    const tinygltf::Skin* skin = nullptr;
};

// The nodes of the scene's tree; a mesh's coarser levels hang outside it.
std::vector<int> SceneNodes(const tinygltf::Model& model) {
    std::vector<int> out, pending;
    // A negative default scene means the file names none, so the first one is used. If that does
    // not exist either, the result is empty.
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (scene < static_cast<int>(model.scenes.size())) pending = model.scenes[scene].nodes;
    std::vector<bool> seen(model.nodes.size(), false);
    while (!pending.empty()) {
        const int n = pending.back();
        pending.pop_back();
        // Skipping nodes already seen keeps each one in the list once and ends the walk even if
        // the children form a loop.
        if (n < 0 || n >= static_cast<int>(model.nodes.size()) || seen[n]) continue;
        seen[n] = true;
        out.push_back(n);
        for (int child : model.nodes[n].children) pending.push_back(child);
    }
    // CheckLevels runs a binary search on this list, which needs it sorted.
    std::sort(out.begin(), out.end());
    return out;
}

// The node must have a mesh; callers test that first, as n.mesh is used as an index straight away.
SkinnedMesh MeshOf(const tinygltf::Model& model, int node) {
    const tinygltf::Node& n = model.nodes[node];
    return {&model.meshes[n.mesh], n.skin >= 0 ? &model.skins[n.skin] : nullptr};
}

// Levels outside the tree do not show up here, so a costume with several levels still counts as
// one mesh.
std::vector<SkinnedMesh> MeshNodes(const tinygltf::Model& model) {
    std::vector<SkinnedMesh> out;
    for (int n : SceneNodes(model))
        if (model.nodes[n].mesh >= 0) out.push_back(MeshOf(model, n));
    return out;
}

// Looks at the first primitive alone, as glTF requires the primitives of a mesh to have the same
// number of blend shapes.
std::size_t TargetCount(const tinygltf::Mesh& mesh) {
    return mesh.primitives.empty() ? 0 : mesh.primitives[0].targets.size();
}

// Counts three indices per triangle, so 36 indices give 12; a primitive without indices adds
// nothing.
std::size_t Triangles(const tinygltf::Model& model, const tinygltf::Mesh& mesh) {
    std::size_t n = 0;
    for (const tinygltf::Primitive& p : mesh.primitives)
        if (p.indices >= 0) n += model.accessors[p.indices].count / 3;
    return n;
}

// How far a level's box may stand out of the full mesh's.
constexpr double kLevelSlack = 0.01;

// A node's coarser levels stand in for its mesh: each is a node outside the scene's tree with a
// mesh on the same skin, with the same blend shapes, fewer triangles than the level before it and
// inside the full mesh's box; the screen coverages fall level by level.
void CheckLevels(Checker& check, const tinygltf::Model& model, int node) {
    const tinygltf::Node& n = model.nodes[node];
    const auto lod = n.extensions.find("MSFT_lod");
    // Coarser levels are optional, so a node without the extension passes.
    if (lod == n.extensions.end()) return;
    const std::string where = "node " + n.name + " ";
    const tinygltf::Value& ids = lod->second.Get("ids");
    const tinygltf::Value& coverage = n.extras.Get("MSFT_screencoverage");
    // The extra coverage belongs to the full mesh: two ids need three values, one for the full
    // mesh and one for each level.
    if (!check.Expect(
            ids.IsArray() && coverage.IsArray() && coverage.ArrayLen() == ids.ArrayLen() + 1,
            where + "needs MSFT_lod ids and one screen coverage more than it has ids"))
        return;
    // Each value is compared with the one before: 0.5, 0.2, 0 passes, while 0.2, 0.5 fails at the
    // second. Equal neighbours pass.
    for (std::size_t i = 0; i < coverage.ArrayLen(); ++i) {
        const double c = coverage.Get(static_cast<int>(i)).GetNumberAsDouble();
        check.Expect(
            c >= 0.0 && (i == 0 || c <= coverage.Get(static_cast<int>(i - 1)).GetNumberAsDouble()),
            where + "screen coverages must fall level by level");
    }
    const std::vector<int> drawn = SceneNodes(model);
    const SkinnedMesh full = MeshOf(model, node);
    // The box comes from the minimum and maximum stored with the first primitive's positions; the
    // vertices themselves are not read again.
    const tinygltf::Accessor& fullBox =
        model.accessors[full.mesh->primitives[0].attributes.at("POSITION")];
    std::size_t triangles = Triangles(model, *full.mesh);
    for (std::size_t i = 0; i < ids.ArrayLen(); ++i) {
        const int id = ids.Get(static_cast<int>(i)).GetNumberAsInt();
        const std::string level = where + "level " + std::to_string(i + 1) + " ";
        // The steps below need the node's mesh, so a bad id is skipped. The triangle count then
        // stays as it was, and the next level is measured against the last usable one.
        if (!check.Expect(
                id >= 0 && id < static_cast<int>(model.nodes.size()) && model.nodes[id].mesh >= 0,
                level + "is no node with a mesh"))
            continue;
        check.Expect(!std::binary_search(drawn.begin(), drawn.end(), id),
                     level + "is in the scene's tree, where it would be drawn as well");
        const SkinnedMesh m = MeshOf(model, id);
        check.Expect(model.nodes[id].skin == n.skin, level + "is on another skin");
        // The names are compared as a whole, so their order counts as well as their number.
        check.Expect(TargetCount(*m.mesh) == TargetCount(*full.mesh) &&
                         m.mesh->extras.Get("targetNames") == full.mesh->extras.Get("targetNames"),
                     level + "has other blend shapes than the full mesh");
        const std::size_t t = Triangles(model, *m.mesh);
        check.Expect(t < triangles, level + "has " + std::to_string(t) +
                                        " triangles, not fewer than the level before");
        // Updated even after a failed check, so each level is compared with its neighbour: 1000,
        // 400, 150 passes, while 1000, 400, 400 fails at level 2.
        triangles = t;
        for (const tinygltf::Primitive& p : m.mesh->primitives) {
            // Called for its faults alone. The per-kind checks walk the scene's tree and so do not
            // reach a level outside it.
            CheckPrimitive(check, model, p, m.skin, m.mesh->name);
            const tinygltf::Accessor& box = model.accessors[p.attributes.at("POSITION")];
            // A box without three minimums and maximums counts as outside, and the loop below then
            // never indexes it.
            bool inside = box.minValues.size() == 3 && box.maxValues.size() == 3 &&
                          fullBox.minValues.size() == 3 && fullBox.maxValues.size() == 3;
            // Ends at the first axis that fails. With a full minimum of -0.50, a level may reach
            // down to -0.51.
            for (std::size_t c = 0; inside && c < 3; ++c)
                inside = box.minValues[c] >= fullBox.minValues[c] - kLevelSlack &&
                         box.maxValues[c] <= fullBox.maxValues[c] + kLevelSlack;
            check.Expect(inside, level + "stands out of the full mesh's box");
        }
    }
}

void CheckAllLevels(Checker& check, const tinygltf::Model& model) {
    for (int n : SceneNodes(model))
        if (model.nodes[n].mesh >= 0) CheckLevels(check, model, n);
}

// Checks one direction only: each joint in the skin must be known to the rig, but the skin may use
// just some of the rig's joints.
void CheckSkinNames(Checker& check, const tinygltf::Model& model, const tinygltf::Skin& skin) {
    const std::set<std::string> known = RequiredJoints();
    for (int j : skin.joints)
        check.Expect(known.count(model.nodes[j].name) == 1,
                     "skin joint \"" + model.nodes[j].name + "\" is not a joint of the character");
}

// Every vertex of the mesh must lean on `joint` the most.
void CheckBoundTo(Checker& check, const tinygltf::Model& model, const SkinnedMesh& m,
                  const std::string& joint) {
    // Returns at the first stray vertex, leaving the rest of the mesh unexamined, so that a
    // wrongly bound mesh gives one message.
    for (const tinygltf::Primitive& p : m.mesh->primitives)
        for (const std::string& name : CheckPrimitive(check, model, p, m.skin, m.mesh->name))
            if (!check.Expect(name == joint, m.mesh->name + " has vertices bound to " + name +
                                                 " instead of " + joint))
                return;
}

// A sampler's input holds key times, so its stored maximum is its last key. The longest sampler
// sets the clip's length, and a clip without samplers lasts 0 s.
float ClipDuration(const tinygltf::Model& model, const tinygltf::Animation& anim) {
    float longest = 0.0f;
    for (const tinygltf::AnimationSampler& s : anim.samplers) {
        const tinygltf::Accessor& input = model.accessors[s.input];
        if (!input.maxValues.empty())
            longest = std::max(longest, static_cast<float>(input.maxValues[0]));
    }
    return longest;
}

void CheckCharacter(Checker& check, const tinygltf::Model& model) {
    for (const std::string& name : RequiredJoints())
        check.Expect(FindNode(model, name) >= 0, "missing joint " + name);
    std::set<std::string> seen;
    // Covers all nodes, also those outside the scene. Names have to be unique because FindNode
    // settles for the first match; unnamed nodes are exempt.
    for (const tinygltf::Node& n : model.nodes)
        check.Expect(n.name.empty() || seen.insert(n.name).second,
                     "node name used twice: " + n.name);
    bool body = false;
    for (const SkinnedMesh& m : MeshNodes(model)) {
        // An unskinned mesh is skipped after the fault because the next call dereferences the
        // skin.
        if (!check.Expect(m.skin != nullptr, "mesh " + m.mesh->name + " is not skinned")) continue;
        CheckSkinNames(check, model, *m.skin);
        for (const tinygltf::Primitive& p : m.mesh->primitives)
            CheckPrimitive(check, model, p, m.skin, m.mesh->name);
        if (m.mesh->name == "Body") {
            body = true;
            check.Expect(TargetCount(*m.mesh) == BodyTargetNames().size(),
                         "Body has " + std::to_string(TargetCount(*m.mesh)) +
                             " blend shapes, the game drives 6");
        }
    }
    check.Expect(body, "no skinned mesh named Body");
    std::map<std::string, float> clips;
    // If two animations share a name, the later one's duration is kept.
    for (const tinygltf::Animation& a : model.animations) clips[a.name] = ClipDuration(model, a);
    // Only these clips are required; others in the file are ignored.
    for (const char* name :
         {"Idle0", "Idle1", "Sad", "Happy", "ExArm0", "ExLeg0", "ExBody0", "KegIdle", "KegThrow",
          "KegWin", "KegLose", "Cheer", "Clap", "Rally"}) {
        auto it = clips.find(name);
        if (!check.Expect(it != clips.end(), std::string("missing clip ") + name)) continue;
        check.Expect(it->second >= 0.5f && it->second <= 5.0f,
                     std::string("clip ") + name + " lasts " + std::to_string(it->second) + " s");
    }
}

// An empty `boundTo` means the mesh may spread over several joints, as trousers do. Hair and
// dumbbells must follow a single one.
void CheckCostume(Checker& check, const tinygltf::Model& model, std::size_t targets,
                  const std::string& boundTo) {
    const std::vector<SkinnedMesh> meshes = MeshNodes(model);
    if (!check.Expect(meshes.size() == 1, "holds " + std::to_string(meshes.size()) +
                                              " meshes; the game binds exactly one"))
        return;
    const SkinnedMesh& m = meshes[0];
    if (!check.Expect(m.skin != nullptr, "its mesh is not skinned")) return;
    CheckSkinNames(check, model, *m.skin);
    check.Expect(TargetCount(*m.mesh) == targets, "has " + std::to_string(TargetCount(*m.mesh)) +
                                                      " blend shapes instead of " +
                                                      std::to_string(targets));
    if (!boundTo.empty()) {
        // Runs CheckPrimitive itself, so both branches test the vertices once.
        CheckBoundTo(check, model, m, boundTo);
    } else {
        for (const tinygltf::Primitive& p : m.mesh->primitives)
            CheckPrimitive(check, model, p, m.skin, m.mesh->name);
    }
}

void CheckKeg(Checker& check, const tinygltf::Model& model) {
    const std::vector<SkinnedMesh> meshes = MeshNodes(model);
    if (!check.Expect(meshes.size() == 1, "holds " + std::to_string(meshes.size()) + " meshes"))
        return;
    // The null skin limits the check to positions, normals and matching counts; a skin in the file
    // is not looked at here.
    for (const tinygltf::Primitive& p : meshes[0].mesh->primitives)
        CheckPrimitive(check, model, p, nullptr, meshes[0].mesh->name);
}

}  // namespace

// Returns true only if each listed file loads and passes. Files in the folder that are not on the
// list are ignored.
bool VerifyFolder(const std::string& dir) {
    struct Expected {
        std::string file;
        enum Kind { kCharacter, kHair, kTrousers, kDumbbell, kKeg } kind;
    };
    std::vector<Expected> files{{"character", Expected::kCharacter}};
    for (const char* id :
         {"hair_short", "hair_mohawk", "hair_ponytail", "hair_buzz", "hair_braids"})
        files.push_back({id, Expected::kHair});
    for (const char* id : {"trouser_shorts", "trouser_sweatpants", "trouser_kilt", "trouser_tights",
                           "trouser_overalls"})
        files.push_back({id, Expected::kTrousers});
    // Dumbbells are numbered from 1 and kegs from 0, so the two loops have different bounds.
    for (int i = 1; i <= kDumbbellSteps; ++i)
        files.push_back({"dumbbell_" + std::to_string(i), Expected::kDumbbell});
    for (int i = 0; i < kKegCount; ++i)
        files.push_back({"keg_" + std::to_string(i), Expected::kKeg});

    bool ok = true;
    for (const Expected& e : files) {
        const std::filesystem::path path = std::filesystem::path(dir) / (e.file + ".glb");
        Checker check(path.string());
        tinygltf::TinyGLTF loader;
        tinygltf::Model model;
        std::string err, warn;
        // A file that is missing or unreadable fails the run, but the remaining files are still
        // checked.
        if (!loader.LoadBinaryFromFile(&model, &err, &warn, path.string())) {
            check.Fault("cannot load: " + err);
            ok = false;
            continue;
        }
        // Loader warnings are printed without affecting the result.
        if (!warn.empty())
            std::fprintf(stderr, "%s: warning: %s\n", path.string().c_str(), warn.c_str());
        switch (e.kind) {
            case Expected::kCharacter:
                CheckCharacter(check, model);
                break;
            case Expected::kHair:
                CheckCostume(check, model, 0, "Head");
                break;
            case Expected::kTrousers:
                // Uses the same name list from which TrousersWith labels its blend shapes.
                CheckCostume(check, model, TrouserTargetNames().size(), "");
                break;
            case Expected::kDumbbell:
                CheckCostume(check, model, 0, "RightHand");
                break;
            case Expected::kKeg:
                CheckKeg(check, model);
                break;
        }
        CheckAllLevels(check, model);
        // The checks have already run by this point, so an earlier failure does not keep later
        // files from being examined.
        ok = ok && check.ok();
    }
    return ok;
}

}  // namespace characters
