// The shipped character models and animator controllers, read through the engine's own importer:
// what the game binds by name, how many blend shapes it drives, and the clip events that pay
// income and release the keg.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/GltfAsset.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMesh.h"
#include "game/core/GameFolders.h"

namespace {

using engine::AnimatorController;
using engine::GltfAsset;
using engine::Log;

// Both paths are built when the program starts, from the shipped folders, so a test that points
// the content folder elsewhere does not move them. Models are read from the asset tree and
// controller files from the content tree.
const std::filesystem::path kAssets = GameFolders::ShippedAssetDir() / "characters";
const std::filesystem::path kControllers = GameFolders::ShippedContentDir() / "characters";

// Used in two directions: character.glb must have a node for each of these names, and a skinned
// mesh may follow no joint outside them. A name added here therefore has to exist in the
// character's skeleton too.
const std::set<std::string> kJoints{"Hips",          "Spine",     "Spine1",        "Chest",
                                    "Neck",          "Head",      "LeftShoulder",  "LeftUpperArm",
                                    "LeftLowerArm",  "LeftHand",  "RightShoulder", "RightUpperArm",
                                    "RightLowerArm", "RightHand", "LeftUpperLeg",  "LeftLowerLeg",
                                    "LeftFoot",      "LeftToe",   "RightUpperLeg", "RightLowerLeg",
                                    "RightFoot",     "RightToe"};

// One node that carries a mesh, under the node's name. The bone set stays empty when the node has
// no skin, so a loop over it then checks nothing.
struct MeshNode {
    std::string name;
    std::shared_ptr<engine::SkinnedMesh> mesh;
    std::set<std::string> boneNames;  // the joints its vertices follow
};

// Walks the nodes in file order and keeps those with a mesh, resolving each used bone to a joint
// name so that tests can compare names instead of indices.
std::vector<MeshNode> Meshes(const GltfAsset& asset) {
    std::vector<MeshNode> out;
    for (std::size_t i = 0; i < asset.nodes().size(); ++i) {
        auto mesh = asset.NodeMesh(static_cast<int>(i));
        if (!mesh) continue;
        MeshNode m{asset.nodes()[i].name, mesh, {}};
        const int skin = asset.nodes()[i].skin;
        if (skin >= 0) {
            const auto& joints = asset.skins()[skin].joints;
            // A used bone indexes the skin's joint list, and the entry there indexes the nodes:
            // bone 2 with joints[2] = 14 takes the name of node 14. An index past the list, or a
            // negative joint, becomes "(root)", which is not in kJoints and so fails the callers'
            // joint check.
            for (std::uint16_t bone : mesh->usedBones())
                m.boneNames.insert(bone < joints.size() && joints[bone] >= 0
                                       ? asset.nodes()[joints[bone]].name
                                       : "(root)");
        }
        out.push_back(std::move(m));
    }
    return out;
}

// The log capture is emptied first so that messages from an earlier load are not blamed on this
// file. A failed load is recorded but does not stop the test, and the result may be null, so
// callers check it before use.
std::shared_ptr<const GltfAsset> LoadClean(const std::string& file) {
    Log::ClearCapture();
    auto asset = GltfAsset::Load(kAssets / file);
    EXPECT_TRUE(asset) << file;
    EXPECT_FALSE(Log::Contains("glTF")) << file << " reported faults on load";
    return asset;
}

TEST(CharacterAssetsTest, CharacterHasTheSkeletonBodyShapesClipsAndKegSocket) {
    auto asset = LoadClean("character.glb");
    ASSERT_TRUE(asset);
    for (const std::string& joint : kJoints) EXPECT_GE(asset->FindNode(joint), 0) << joint;
    const int socket = asset->FindNode("KegSocket");
    ASSERT_GE(socket, 0);
    EXPECT_EQ(asset->nodes()[asset->nodes()[socket].parent].name, "RightHand");

    const std::vector<MeshNode> meshes = Meshes(*asset);
    // Found by node name, since the shape checks below apply to this one mesh. The assertion that
    // follows must stay ahead of the first dereference.
    auto body =
        std::find_if(meshes.begin(), meshes.end(), [](auto& m) { return m.name == "Body"; });
    ASSERT_NE(body, meshes.end());
    // Asserted rather than expected because the loop below indexes shapes 0 to 5 directly.
    ASSERT_EQ(body->mesh->blendShapeCount(), 6);
    for (const MeshNode& m : meshes) {
        EXPECT_TRUE(m.mesh->skinned()) << m.name;
        for (const std::string& bone : m.boneNames) EXPECT_EQ(kJoints.count(bone), 1u) << bone;
    }

    // The game drives shape pairs by index: 0/3 body, 1/4 arms, 2/5 legs. A thin shape must pull
    // the surface in and a strong one push it out, each where its part is: the centre of its
    // movement lies on the torso, out along the arms, or below the hips.
    const engine::SkinnedMesh& mesh = *body->mesh;
    for (int shape = 0; shape < 6; ++shape) {
        SCOPED_TRACE("blend shape " + std::to_string(shape));
        const engine::BlendShape& b = mesh.blendShapes[shape];
        // The sign of the summed dot products tells growing from shrinking: a vertex with normal
        // (1, 0, 0) adds 0.01 when it moves by +0.01 in x and takes 0.01 away when it moves by
        // -0.01.
        float outwards = 0.0f, moved = 0.0f;
        // Without the absolute value the two arms would cancel out: equal movement at x = -0.5 and
        // x = 0.5 would average to 0, which looks like the torso, instead of 0.5.
        glm::vec2 centre(0.0f);  // |x| and y, weighted by how far each vertex moves
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const float d = glm::length(b.PositionDelta(i));
            outwards += glm::dot(b.PositionDelta(i), mesh.normals[i]);
            moved += d;
            centre += d * glm::vec2(std::abs(mesh.positions[i].x), mesh.positions[i].y);
        }
        // A shape that moves nothing stops the test here, before the division by the total
        // movement.
        ASSERT_GT(moved, 0.0f);
        centre /= moved;
        if (shape < 3) {
            EXPECT_LT(outwards, 0.0f) << "a thin shape must shrink";
        } else {
            EXPECT_GT(outwards, 0.0f) << "a strong shape must grow";
        }
        // The remainder pairs each thin shape with its strong one: shapes 1 and 4 both give 1 and
        // must be centred beyond 0.2 sideways. Legs are tested by height alone.
        switch (shape % 3) {
            case 0:
                EXPECT_LT(centre.x, 0.2f);
                EXPECT_GT(centre.y, 1.0f);
                break;
            case 1:
                EXPECT_GT(centre.x, 0.2f);
                EXPECT_GT(centre.y, 0.9f);
                break;
            default:
                EXPECT_LT(centre.y, 0.9f);
        }
    }

    for (const char* clip : {"Idle0", "Idle1", "Sad", "Happy", "ExArm0", "ExLeg0", "ExBody0",
                             "KegIdle", "KegThrow", "KegWin", "KegLose", "Cheer", "Clap", "Rally"})
        EXPECT_TRUE(asset->FindClip(clip)) << clip;
}

// Table-driven: each row gives the file, its exact number of blend shapes and the joint it must
// follow. A new costume or prop is covered by adding its name to one of the lists.
TEST(CharacterAssetsTest, CostumesAndPropsAreOneMeshBoundToTheRightJoints) {
    struct Case {
        std::string file;
        int blendShapes;
        std::string boundTo;  // empty: any of the character's joints; "-": not skinned
    };
    std::vector<Case> cases;
    for (const char* hair :
         {"hair_short", "hair_mohawk", "hair_ponytail", "hair_buzz", "hair_braids"})
        cases.push_back({std::string(hair) + ".glb", 0, "Head"});
    // Trousers may follow several joints, so the empty name skips the exact match further down;
    // their bones must still all be in kJoints.
    for (const char* trousers : {"trouser_shorts", "trouser_sweatpants", "trouser_kilt",
                                 "trouser_tights", "trouser_overalls"})
        cases.push_back({std::string(trousers) + ".glb", 2, ""});
    for (int step = 1; step <= 10; ++step)
        cases.push_back({"dumbbell_" + std::to_string(step) + ".glb", 0, "RightHand"});
    for (int keg = 0; keg < 5; ++keg)
        cases.push_back({"keg_" + std::to_string(keg) + ".glb", 0, "-"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto asset = LoadClean(c.file);
        // A file that fails to load is already recorded as a failure, so the remaining files still
        // get their turn. The assertions below, by contrast, end the whole test.
        if (!asset) continue;
        const std::vector<MeshNode> meshes = Meshes(*asset);
        ASSERT_EQ(meshes.size(), 1u) << "the game binds exactly one mesh per costume or prop";
        const MeshNode& m = meshes[0];
        EXPECT_EQ(m.mesh->blendShapeCount(), c.blendShapes);
        // An unskinned prop has no bones to compare, so the row ends here, before the skinned
        // assertion that it would fail.
        if (c.boundTo == "-") {
            EXPECT_FALSE(m.mesh->skinned());
            continue;
        }
        ASSERT_TRUE(m.mesh->skinned());
        for (const std::string& bone : m.boneNames) EXPECT_EQ(kJoints.count(bone), 1u) << bone;
        if (!c.boundTo.empty()) {
            // The sets must be equal, so a hair mesh with even one vertex following Neck as well
            // as Head fails.
            EXPECT_EQ(m.boneNames, std::set<std::string>{c.boundTo});
        }
    }
}

// Every model comes with coarser levels, each a sample of the full mesh's own surface: every
// vertex of a level stands where one of the full mesh stands, follows the same bones with the
// same weights and moves the same way in every blend shape, so a level bends, dresses and
// shapes exactly as the mesh it stands in for.
TEST(CharacterAssetsTest, EachLevelIsTheFullMeshsSkinOnFewerTriangles) {
    std::vector<std::string> files{"character.glb", "hair_short.glb", "hair_braids.glb",
                                   "trouser_kilt.glb", "trouser_overalls.glb"};
    for (int step = 1; step <= 10; ++step)
        files.push_back("dumbbell_" + std::to_string(step) + ".glb");
    files.push_back("keg_4.glb");
    for (const std::string& file : files) {
        auto asset = LoadClean(file);
        if (!asset) continue;
        for (const MeshNode& node : Meshes(*asset)) {
            SCOPED_TRACE(file + " " + node.name);
            const engine::SkinnedMesh& full = *node.mesh;
            // Two coarser meshes are required, so the loop over them below cannot pass by having
            // nothing to compare.
            ASSERT_EQ(full.detail.meshes.size(), 2u);
            ASSERT_EQ(full.detail.thresholds.size(), 3u);
            // Each full vertex, found by where it stands.
            std::multimap<std::tuple<float, float, float>, std::size_t> at;
            // Several vertices can share one position, hence the multimap. The key is the exact
            // float triple with no tolerance, so a coarse vertex that is off by the smallest step
            // finds no partner.
            for (std::size_t v = 0; v < full.positions.size(); ++v)
                at.emplace(
                    std::make_tuple(full.positions[v].x, full.positions[v].y, full.positions[v].z),
                    v);
            // Holds the count of the previous level, not of the full mesh, so each level must be
            // strictly smaller than the one before: 900, 400, 150 passes, while 900, 400, 400
            // fails.
            std::size_t triangles = full.indices.size() / 3;
            for (const engine::MeshRef& coarse : full.detail.meshes) {
                const auto* level = dynamic_cast<const engine::SkinnedMesh*>(coarse.get());
                ASSERT_TRUE(level);
                EXPECT_LT(level->indices.size() / 3, triangles);
                triangles = level->indices.size() / 3;
                // Bone indices are compared as plain numbers below, which only means the same
                // bones if both meshes list the same bind poses in the same order.
                EXPECT_EQ(level->bindposes, full.bindposes);
                ASSERT_EQ(level->blendShapeCount(), full.blendShapeCount());
                std::size_t unmatched = 0;
                for (std::size_t v = 0; v < level->positions.size(); ++v) {
                    const glm::vec3 p = level->positions[v];
                    const auto [first, last] = at.equal_range(std::make_tuple(p.x, p.y, p.z));
                    // One full agreement among the vertices at this position is enough. If nothing
                    // stands there the range is empty and the result is false.
                    const bool same = std::any_of(first, last, [&](const auto& hit) {
                        const std::size_t f = hit.second;
                        // Starting from this comparison also protects the reads below: if the full
                        // mesh is skinned and the level is not, match is already false and the
                        // level's bone arrays are not indexed.
                        bool match = full.skinned() == level->skinned();
                        if (full.skinned())
                            match = match && level->boneIndices[v] == full.boneIndices[f] &&
                                    level->boneWeights[v] == full.boneWeights[f];
                        for (int s = 0; s < full.blendShapeCount(); ++s)
                            match = match &&
                                    level->blendShapes[s].name == full.blendShapes[s].name &&
                                    level->blendShapes[s].PositionDelta(v) ==
                                        full.blendShapes[s].PositionDelta(f);
                        return match;
                    });
                    // Counted instead of failing on the spot, so a bad level gives one message
                    // with its total rather than one per vertex.
                    if (!same) ++unmatched;
                }
                EXPECT_EQ(unmatched, 0u) << "of " << level->positions.size() << " vertices";
            }
        }
    }
}

TEST(CharacterAssetsTest, ControllersPlayShippedClipsAndFireTheGamesEvents) {
    struct Case {
        // State and trigger names have to match the controller files letter for letter, unusual
        // spellings included.
        std::string file;
        std::vector<std::string> states;    // must exist
        std::vector<std::string> triggers;  // each must start a transition
    };
    const std::vector<Case> cases{
        {"trainee", {"Idle0", "Idle1", "ExArm0", "ExLeg0", "ExBody0"}, {}},
        {"popup", {"Idle0", "Idle1", "Sad", "Happy"}, {"Sad", "Happy"}},
        {"thrower",
         {"Ready", "Throw", "Idle", "Win", "Lose"},
         {"Ready", "Throw", "Idle", "Win", "Lose"}},
        {"crowd", {"Clapping", "Raylling", "Cheering"}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Stricter than the model loader above: after this reset, any captured message at all
        // counts as a fault, whatever its text.
        Log::ClearCapture();
        auto controller =
            AnimatorController::Load(kControllers / (c.file + ".controller.json"), kAssets);
        ASSERT_TRUE(controller);
        EXPECT_TRUE(Log::Captured().empty()) << "faults while loading";
        ASSERT_EQ(controller->layers.size(), 1u);
        const engine::AnimatorLayer& layer = controller->layers[0];
        for (const std::string& state : c.states) EXPECT_GE(layer.FindState(state), 0) << state;
        for (const std::string& trigger : c.triggers)
            EXPECT_TRUE(std::any_of(layer.transitions.begin(), layer.transitions.end(),
                                    [&](auto& t) { return t.trigger == trigger; }))
                << trigger;

        // Covers every state in the layer, including those the table does not name.
        for (const engine::AnimatorState& state : layer.states) {
            ASSERT_TRUE(state.clip) << state.name << " has no clip";
            for (const engine::AnimationEvent& e : state.events) {
                EXPECT_GE(e.time, 0.0f) << state.name;
                // The bound is strict: in a clip 1.2 seconds long, an event at 1.2 fails and one
                // at 1.19 passes.
                EXPECT_LT(e.time, state.clip->length) << state.name << " fires past its clip";
            }
            auto count = [&](const std::string& function) {
                return std::count_if(state.events.begin(), state.events.end(),
                                     [&](auto& e) { return e.function == function; });
            };
            // Income is paid once per repetition; the keg leaves the hands once per throw.
            if (state.name.rfind("Ex", 0) == 0) {
                // Applies to any state whose name begins with "Ex", in whichever controller it
                // appears. A count of 0 would pay nothing for a repetition and 2 would pay it
                // twice.
                EXPECT_EQ(count("IncomeMoney"), 1) << state.name;
            }
            if (c.file == "thrower" && state.name == "Throw") {
                EXPECT_EQ(count("Throw"), 1);
            }
        }
    }
}

}  // namespace
