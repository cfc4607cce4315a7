/*
 * Follows a model from a glTF file to the screen and checks each stage of the way. The tests build
 * a small skinned strip in memory, sometimes damage its JSON, write it to a temporary folder and
 * load it through the asset cache. They then examine the imported data, the characters
 * instantiated from it, their skinning on the CPU and, where an OpenGL context can be opened, the
 * pixels that are drawn. The world, the captured log and the asset cache are shared state, so the
 * fixtures and the table-driven loops clear what the next load or scene must not inherit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <stb_image_write.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/GltfAsset.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"
#include "tests/gltf_fixture.h"
#include "tests/world_fixture.h"

using engine::GameObject;
using engine::GltfAsset;
using engine::Log;
using engine::SkinnedMeshRenderer;
using engine::Transform;

namespace {

// The tolerance holds for each component by itself, not for the distance between the points, and a
// difference of exactly the tolerance passes. A NaN component fails, because every comparison with
// NaN is false.
bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}

// Whether a logged line holds `part`.
bool Logged(std::string_view part) {
    for (const Log::Line& line : Log::Captured())
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

// Adds an empty asset cache and a temporary folder to the world fixture. The folder is a member,
// so it lasts from before SetUp until after TearDown.
class GltfTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Loading one path twice yields the same asset, so an entry left by an earlier test could
        // hide what a newly written file holds.
        GltfAsset::ClearCache();
    }
    void TearDown() override {
        GltfAsset::ClearCache();
        WorldTest::TearDown();
    }

    // Writes the file before loading it, so a test can change the document first and pass it in.
    // The name matters beyond the path: log lines are matched against it, and the instantiated
    // root takes it without the extension.
    std::shared_ptr<const GltfAsset> LoadStrip(const GlbFile& file = SkinnedStrip(),
                                               const std::string& name = "strip.glb") {
        const auto path = dir_ / name;
        file.Write(path);
        return GltfAsset::Load(path);
    }

    // The path starts below the instance's root, so it begins with "Character" and leaves out the
    // root's own name.
    static Transform* Child(GameObject* root, const char* path) {
        return root->transform()->Find(path);
    }

    TempDir dir_;
};

// The file's tree, skin, blend shape, material and clip arrive mirrored into
// the engine's left-handed space without turning any face inside out.
TEST_F(GltfTest, ImportsTreeSkinBlendShapesMaterialAndClip) {
    const auto asset = LoadStrip();
    ASSERT_TRUE(asset);
    // The loader's error lines carry the word "glTF", so finding none means this file loaded
    // without a complaint.
    EXPECT_FALSE(Logged("glTF"));
    ASSERT_EQ(asset->nodes().size(), 4u);
    EXPECT_EQ(asset->roots(), std::vector<int>{0});
    const std::vector<std::string> names = {"Character", "Root", "Body", "Tip"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(asset->nodes()[i].name, names[i]);
    EXPECT_EQ(asset->nodes()[3].parent, 1);
    EXPECT_EQ(asset->nodes()[1].children, std::vector<int>{3});

    ASSERT_EQ(asset->skins().size(), 1u);
    // The order of this list is what vertices refer to: bone index 0 means node 1 (Root) and bone
    // index 1 means node 3 (Tip). Bone indices are never node numbers.
    EXPECT_EQ(asset->skins()[0].joints, (std::vector<int>{1, 3}));
    EXPECT_EQ(asset->skins()[0].skeleton, 1);

    const auto mesh = asset->NodeMesh(asset->FindNode("Body"));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->positions.size(), 6u);
    EXPECT_EQ(mesh->blendShapeCount(), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Wide"), 0);
    EXPECT_TRUE(Near(mesh->positions[0], {0.5f, 0.0f, 0.0f}));  // glTF x = -0.5
    EXPECT_TRUE(Near(mesh->blendShapes[0].PositionDelta(0), {0.5f, 0.0f, 0.0f}));
    ASSERT_EQ(mesh->bindposes.size(), 2u);
    // Column 3 of a glm matrix is its translation. Tip rests one unit above Root, so its bind pose
    // takes one unit off y to bring a vertex into Tip's own space.
    EXPECT_TRUE(Near(glm::vec3(mesh->bindposes[1][3]), {0.0f, -1.0f, 0.0f}));
    EXPECT_EQ(mesh->boneIndices[2], glm::u16vec4(0, 1, 0, 0));
    EXPECT_FLOAT_EQ(mesh->boneWeights[2].y, 0.5f);
    ASSERT_EQ(mesh->indices.size(), 12u);
    // Mirroring one axis reverses the winding of every triangle, so the importer has to reverse
    // the index order as well. The cross product gives the side the winding faces; if the order
    // were left alone it would point against the stored normal and the dot product would be
    // negative.
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        const glm::vec3 a = mesh->positions[mesh->indices[t]];
        const glm::vec3 face = glm::cross(mesh->positions[mesh->indices[t + 1]] - a,
                                          mesh->positions[mesh->indices[t + 2]] - a);
        EXPECT_GT(glm::dot(face, mesh->normals[mesh->indices[t]]), 0.0f) << "triangle " << t / 3;
    }
    // Linear colours come out as sRGB.
    EXPECT_NEAR(mesh->colors[2].r, std::pow(0.5f, 1.0f / 2.2f), 1e-4f);

    ASSERT_EQ(asset->NodeMaterials(2).size(), 1u);
    const engine::Material& material = *asset->NodeMaterials(2)[0];
    EXPECT_EQ(material.name, "Skin");
    EXPECT_NEAR(material.baseColor.g, std::pow(0.5f, 1.0f / 2.2f), 1e-4f);
    EXPECT_NEAR(material.smoothness, 0.25f, 1e-5f);

    const auto clip = asset->FindClip("Bend");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 1.0f);
    ASSERT_EQ(clip->channels.size(), 2u);
    const engine::AnimationChannel& turn = clip->channels[0];
    EXPECT_EQ(turn.target, "Tip");
    float q[4];
    turn.Sample(0.5f, q);
    // +45 degrees about glTF's Z is -45 degrees about the mirrored Z.
    const glm::quat expected = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 0, 1));
    // Sample writes x, y, z, w while the glm constructor takes w first, hence the shuffled
    // indices. The absolute value is needed because q and -q are the same rotation and give dot
    // products of opposite sign.
    EXPECT_NEAR(std::abs(glm::dot(glm::quat(q[3], q[0], q[1], q[2]), expected)), 1.0f, 1e-5f);
    const engine::AnimationChannel& weights = clip->channels[1];
    EXPECT_EQ(weights.target, "Body");
    EXPECT_EQ(weights.width, 1);
    // Starts at a value that is neither expected result, so a Sample call that wrote nothing would
    // fail the first check.
    float w = -1.0f;
    weights.Sample(0.49f, &w);
    EXPECT_FLOAT_EQ(w, 0.0f);
    // The value jumps from 0 just before this time to 100 at it, so the key is held until the next
    // one begins. Linear blending could not change that much in 0.01 seconds of a one-second clip.
    weights.Sample(0.5f, &w);
    EXPECT_FLOAT_EQ(w, 100.0f);  // percent
}

// Each instance is its own character: its renderer drives its own joints,
// while the mesh is shared and the file is read once.
TEST_F(GltfTest, TemplateMakesIndependentCharacters) {
    const auto asset = LoadStrip();
    ASSERT_TRUE(asset);
    // Compares pointers: the second load must hand back the cached asset, not an equal copy read
    // again from disk.
    EXPECT_EQ(GltfAsset::Load(dir_ / "strip.glb"), asset);
    const engine::TemplateRef prefab = asset->Template();
    EXPECT_EQ(prefab, asset->Template());

    GameObject* a = engine::Instantiate(prefab);
    GameObject* b = engine::Instantiate(prefab, {3.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(a->name(), "strip");
    ASSERT_TRUE(Child(a, "Character/Root/Tip"));
    EXPECT_EQ(Child(a, "Character/Root/Tip")->localPosition, glm::vec3(0.0f, 1.0f, 0.0f));
    auto* ra = Child(a, "Character/Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    auto* rb = Child(b, "Character/Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->sharedMesh, rb->sharedMesh);
    // The bones follow the order of the skin's joints, because the mesh's bone indices count into
    // this array. They must point into this instance's own tree; pointers shared between instances
    // would make one character move the other.
    EXPECT_EQ(ra->bones, (std::vector<Transform*>{Child(a, "Character/Root"),
                                                  Child(a, "Character/Root/Tip")}));
    EXPECT_EQ(ra->rootBone, Child(a, "Character/Root"));
    EXPECT_EQ(rb->bones[1], Child(b, "Character/Root/Tip"));
    EXPECT_EQ(ra->blendShapeCount(), 1);
    ASSERT_EQ(ra->materials.size(), 1u);
}

// An asset's arrays live as long as it does, so each holds exactly its
// vertices (two primitives), and an attribute no primitive has holds none.
TEST_F(GltfTest, MeshArraysHoldNoSpareRoom) {
    GlbFile file = SkinnedStrip();
    auto& primitives = file.doc["meshes"][0]["primitives"];
    // The attribute goes before the primitive is copied, so neither primitive has colours and the
    // merged mesh must keep no array for them.
    primitives[0]["attributes"].erase("COLOR_0");
    primitives.push_back(primitives[0]);
    const auto asset = LoadStrip(file);
    ASSERT_TRUE(asset);
    const auto mesh = asset->NodeMesh(asset->FindNode("Body"));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->positions.size(), 12u);
    const engine::BlendShape& shape = mesh->blendShapes.at(0);
    // For the absent attributes the expected size is written as 0 instead of being read from the
    // array. An array filled with defaults by mistake would then have a capacity above 0 and fail,
    // where comparing it with its own size would pass.
    const struct {
        const char* array;
        std::size_t size, capacity;
    } arrays[] = {
        {"positions", mesh->positions.size(), mesh->positions.capacity()},
        {"normals", mesh->normals.size(), mesh->normals.capacity()},
        {"boneIndices", mesh->boneIndices.size(), mesh->boneIndices.capacity()},
        {"boneWeights", mesh->boneWeights.size(), mesh->boneWeights.capacity()},
        {"indices", mesh->indices.size(), mesh->indices.capacity()},
        {"vertices", shape.vertices.size(), shape.vertices.capacity()},
        {"deltaPositions", shape.deltaPositions.size(), shape.deltaPositions.capacity()},
        {"uvs", 0, mesh->uvs.capacity()},
        {"colors", 0, mesh->colors.capacity()},
        {"deltaNormals", 0, shape.deltaNormals.capacity()},
    };
    for (const auto& a : arrays) EXPECT_EQ(a.capacity, a.size) << a.array;
}

// A shape keeps the vertices it moves and no others: here the first
// primitive's six, none of the second's, which has no offsets.
TEST_F(GltfTest, ABlendShapeKeepsOnlyTheVerticesItMoves) {
    GlbFile file = SkinnedStrip();
    auto& primitives = file.doc["meshes"][0]["primitives"];
    primitives.push_back(primitives[0]);
    // Only the copy loses its targets, so vertices 0 to 5 have offsets in the merged mesh and
    // vertices 6 to 11 have none.
    primitives[1].erase("targets");
    const auto asset = LoadStrip(file);
    ASSERT_TRUE(asset);
    const auto mesh = asset->NodeMesh(asset->FindNode("Body"));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->positions.size(), 12u);
    const engine::BlendShape& shape = mesh->blendShapes.at(0);
    EXPECT_EQ(shape.vertices, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // EvaluateVertex takes weights as fractions, so 1.0 is the full shape that a renderer calls
    // 100 percent. The empty matrix list passed below leaves the bones out, which isolates the
    // blend shape.
    const float wide[] = {1.0f};
    for (std::size_t v = 0; v < 12; ++v) {
        // In the mirrored space even vertices of the strip lie at x = 0.5 and odd ones at x =
        // -0.5. The shape pushes each a further 0.5 outwards, so vertex 0 goes to 1.0 and vertex 1
        // to -1.0. PositionDelta takes the mesh's vertex number and must give zero for a vertex
        // the shape does not list.
        const glm::vec3 moved = v < 6 ? glm::vec3(v % 2 ? -0.5f : 0.5f, 0, 0) : glm::vec3(0.0f);
        EXPECT_TRUE(Near(shape.PositionDelta(v), moved)) << v;
        EXPECT_TRUE(Near(mesh->EvaluateVertex(v, {}, wide), mesh->positions[v] + moved)) << v;
    }
}

// One row of the pose table. The expected points are in the space of the character being drawn,
// not in world space, so moving that character must not change them.
struct PoseCase {
    const char* name;
    float widePercent;
    bool dropTip;        // the Tip entry of the bones array is empty
    bool otherSkeleton;  // bound to a second character's bones, as a costume is
    glm::vec3 top;       // where vertex 4 (top, glTF x = -0.5) lands
    glm::vec3 middle;    // vertex 2 (half Root, half Tip)
};

// The CPU reference of the GPU skinning: blend shapes first (percent, never
// clamped), then the bones; Tip is turned -90 degrees about Z.
TEST_F(GltfTest, PoseFollowsBonesAndBlendShapeWeights) {
    const auto asset = LoadStrip();
    ASSERT_TRUE(asset);
    // Top vertex before the bones: (a, 2, 0) with a = 0.5 + 0.5 * weight.
    // Tip carries it to (1, 1 - a, 0); the middle row ends half way.
    auto top = [](float a) { return glm::vec3(1.0f, 1.0f - a, 0.0f); };
    // The middle vertex starts at (a, 1, 0). Root leaves it there and Tip, turning about (0, 1,
    // 0), takes it to (0, 1 - a, 0); equal weights give the average. With a = 0.5 that is (0.25,
    // 0.75, 0).
    auto middle = [](float a) { return glm::vec3(a * 0.5f, 1.0f - a * 0.5f, 0.0f); };
    const std::vector<PoseCase> cases = {
        {"neutral", 0.0f, false, false, top(0.5f), middle(0.5f)},
        {"full target", 100.0f, false, false, top(1.0f), middle(1.0f)},
        {"past the target", 150.0f, false, false, top(1.25f), middle(1.25f)},
        {"negative", -100.0f, false, false, top(0.0f), middle(0.0f)},
        // An empty entry follows the root (Root, still at rest).
        {"empty bone", 0.0f, true, false, {0.5f, 2.0f, 0.0f}, {0.5f, 1.0f, 0.0f}},
        // The other character stands at x = 3, and this one was moved by
        // (-7, 2, 1): the costume lands on the other one.
        {"costume", 0.0f, false, true, top(0.5f) + glm::vec3(10, -2, -1),
         middle(0.5f) + glm::vec3(10, -2, -1)},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the characters of the case before. The asset is held by the test itself, so its
        // template can be instantiated again.
        engine::World::Reset();
        GameObject* a = engine::Instantiate(asset->Template());
        GameObject* b =
            engine::Instantiate(asset->Template(), {3.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0));
        const glm::quat turn = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
        // Both characters get the same turn, so in the costume case the poses agree and the result
        // differs only by where the two characters stand.
        Child(a, "Character/Root/Tip")->localRotation = turn;
        Child(b, "Character/Root/Tip")->localRotation = turn;
        // Moving the whole character moves nothing in its own space.
        a->transform()->localPosition = {-7.0f, 2.0f, 1.0f};
        auto* renderer =
            Child(a, "Character/Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
        ASSERT_TRUE(renderer);
        renderer->SetBlendShapeWeight(0, c.widePercent);
        // The entry is emptied but the array keeps its length, so bone index 1 still has a matrix.
        // Vertex 4 then follows Root and stays at (0.5, 2, 0) although Tip is turned.
        if (c.dropTip) renderer->bones[1] = nullptr;
        // The expected offset is the other character's position less this one's: (3, 0, 0) - (-7,
        // 2, 1) = (10, -2, -1). The pose must still come out with three matrices when the root
        // bone is null.
        if (c.otherSkeleton) {
            renderer->bones = {Child(b, "Character/Root"), Child(b, "Character/Root/Tip")};
            renderer->rootBone = nullptr;
        }
        // Called after every change to the weights, the bones and the transforms, since the pose
        // is computed from their current values. It also turns the renderer's percentages into the
        // fractions EvaluateVertex expects.
        const engine::SkinPose& pose = renderer->UpdatePose();
        ASSERT_EQ(pose.skinMatrices.size(), 3u);  // two bones and the root
        const glm::vec3 p4 =
            renderer->sharedMesh->EvaluateVertex(4, pose.skinMatrices, pose.blendWeights);
        const glm::vec3 p2 =
            renderer->sharedMesh->EvaluateVertex(2, pose.skinMatrices, pose.blendWeights);
        EXPECT_TRUE(Near(p4, c.top)) << p4.x << " " << p4.y << " " << p4.z;
        EXPECT_TRUE(Near(p2, c.middle)) << p2.x << " " << p2.y << " " << p2.z;
        // Only containment is checked, with a little slack for rounding. Bounds that were too
        // small could get a visible character culled, while larger ones still pass.
        EXPECT_TRUE(glm::all(glm::lessThanEqual(pose.bounds.min, glm::min(p4, p2) + 1e-4f)));
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(pose.bounds.max, glm::max(p4, p2) - 1e-4f)));
    }
}

// The mesh has one shape, so 0 is the only valid index; 3 lies past the end and -1 before the
// start. Each bad call must log one line, and reading a weight that does not exist gives 0 instead
// of touching memory outside the array.
TEST_F(GltfTest, BlendShapeIndexOutsideTheMeshIsReported) {
    const auto asset = LoadStrip();
    ASSERT_TRUE(asset);
    GameObject* a = engine::Instantiate(asset->Template());
    auto* renderer = Child(a, "Character/Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
    renderer->SetBlendShapeWeight(3, 50.0f);
    renderer->SetBlendShapeWeight(-1, 50.0f);
    EXPECT_EQ(Log::Count("blend shape 3 of Body does not exist; the mesh has 1"), 1u);
    EXPECT_EQ(Log::Count("blend shape -1 of Body does not exist; the mesh has 1"), 1u);
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 0.0f);
}

// One fault and the message it must produce. The damage is a plain function pointer, so the
// lambdas in the tables must not capture anything.
struct BrokenCase {
    const char* name;
    void (*damage)(GlbFile&);
    const char* error;  // part of the expected error line
    bool loads;         // the rest of the file still loads
};

// Faults are reported with the file and the reason; what is sound still
// loads and nothing reads outside the file's buffers.
TEST_F(GltfTest, BrokenFilesAreReportedAndSkipped) {
    const std::vector<BrokenCase> cases = {
        {"index past the vertices",
         [](GlbFile& f) {
             // The strip has six vertices, so 5 is the last valid index and 9 is past it. The 6
             // given to Add is the size in bytes of these three 16-bit indices. The bad primitive
             // is appended as a copy, which leaves the sound one in place to be loaded.
             const std::vector<std::uint16_t> bad = {0, 1, 9};
             nlohmann::json broken = f.doc["meshes"][0]["primitives"][0];
             broken["indices"] = f.Add(bad.data(), 6, 5123, "SCALAR", 3);
             f.doc["meshes"][0]["primitives"].push_back(broken);
         },
         "primitive 1 has an index past its last vertex; it is left out", true},
        {"accessor past its buffer", [](GlbFile& f) { f.doc["accessors"][1]["count"] = 600; },
         "NORMAL reaches past the end of its buffer", true},
        // Counts are checked against the bytes behind them before anything
        // is allocated: none of these may cost more than the file.
        {"sparse count far past its accessor",
         [](GlbFile& f) {
             // A few bytes of JSON claim two billion entries. At 2 bytes for an index and 12 for
             // an offset, making room for them on trust would take 28 GB, so the count has to be
             // compared with the accessor's six elements first.
             f.doc["accessors"][6]["sparse"] = {
                 {"count", 2000000000},
                 {"indices", {{"bufferView", 5}, {"componentType", 5123}}},
                 {"values", {{"bufferView", 6}}}};
         },
         "target 0 POSITION has 2000000000 sparse values for 6 elements", true},
        {"sparse indices past their view",
         [](GlbFile& f) {
             const std::uint16_t first = 0;
             // Read before Add, so it is the number of the view that Add is about to append. That
             // view holds a single 2-byte index, while the six claimed below need 12 bytes.
             const int view = f.doc["bufferViews"].size();
             f.Add(&first, 2, 5123, "SCALAR", 1);
             f.doc["accessors"][6]["sparse"] = {
                 {"count", 6},
                 {"indices", {{"bufferView", view}, {"componentType", 5123}}},
                 {"values", {{"bufferView", 6}}}};
         },
         "target 0 POSITION (sparse indices) reaches past the end of its buffer", true},
        {"zeros counted past the file's bytes",
         [](GlbFile& f) {
             // An accessor without a buffer view stands for zeros in glTF, so there is no view
             // whose end could limit the count. Fifty million vectors of 12 bytes would be 600 MB
             // from a tiny file.
             f.doc["accessors"].push_back(
                 {{"componentType", 5126}, {"type", "VEC3"}, {"count", 50000000}});
             f.doc["meshes"][0]["primitives"][0]["targets"][0]["POSITION"] =
                 f.doc["accessors"].size() - 1;
         },
         "target 0 POSITION claims 50000000 elements, more than the", true},
        {"one large accessor named by many blend shapes",
         [](GlbFile& f) {
             // Growing the buffer to 1,048,576 bytes keeps the element count within the file's
             // size, so the limit tested by the case above does not catch this one. What remains
             // is the product: one array of positions and four of offsets, at 12 bytes a vector,
             // come to about 63 MB, all named by one small accessor.
             f.bin.resize(1 << 20);
             f.doc["accessors"].push_back(
                 {{"componentType", 5126}, {"type", "VEC3"}, {"count", 1 << 20}});
             const int zeros = f.doc["accessors"].size() - 1;
             nlohmann::json big = {{"attributes", {{"POSITION", zeros}}}};
             // The key does not exist yet; the first push_back turns the null it creates into an
             // array.
             for (int t = 0; t < 4; ++t) big["targets"].push_back({{"POSITION", zeros}});
             f.doc["meshes"][0]["primitives"].push_back(big);
         },
         "primitive 1 has 1048576 vertices and 4 blend shapes, more than a model may hold", true},
        {"many nodes naming one large skin",
         [](GlbFile& f) {
             // Each node binds all 1000 joints of skin 1, the one just appended. Together the 1100
             // nodes ask for 1,100,000 bones, though the joint list is stored once, so the limit
             // must be on the total and not on one skin.
             f.doc["skins"].push_back({{"name", "Crowd"}, {"joints", std::vector<int>(1000, 1)}});
             for (int i = 0; i < 1100; ++i) f.doc["nodes"].push_back({{"mesh", 0}, {"skin", 1}});
         },
         "binds more bones than a model may hold; it is drawn without its mesh", true},
        {"many channels naming one large sampler",
         [](GlbFile& f) {
             // One sampler with 1000 keys is stored once and named by 3400 channels, which would
             // unpack to 3.4 million keys. The output needs four floats for each key, hence 4000,
             // and the times rise by a millisecond so that the sampler itself is well formed.
             std::vector<float> times(1000), turns(4000, 0.0f);
             for (std::size_t k = 0; k < times.size(); ++k) times[k] = 0.001f * k;
             nlohmann::json& bend = f.doc["animations"][0];
             bend["samplers"].push_back({{"input", f.AddFloats(times, "SCALAR", 1)},
                                         {"output", f.AddFloats(turns, "VEC4", 4)}});
             const int sampler = bend["samplers"].size() - 1;
             for (int c = 0; c < 3400; ++c)
                 bend["channels"].push_back(
                     {{"sampler", sampler}, {"target", {{"node", 3}, {"path", "rotation"}}}});
         },
         "has more keys than a model may hold; it is left out", true},
        {"picture wider than any phone draws",
         [](GlbFile& f) {
             // One pixel over the limit in width and a single row high, which keeps the test
             // picture small: 4097 pixels at 4 bytes each.
             const std::vector<std::uint8_t> row(4097 * 4, 255);
             std::vector<std::uint8_t> png;
             // The writer hands its output to the callback, which appends it to the vector passed
             // as context. The last argument, 0, tells it that the rows are tightly packed.
             stbi_write_png_to_func(
                 [](void* out, void* data, int size) {
                     auto* bytes = static_cast<std::uint8_t*>(data);
                     static_cast<std::vector<std::uint8_t>*>(out)->insert(
                         static_cast<std::vector<std::uint8_t>*>(out)->end(), bytes, bytes + size);
                 },
                 &png, 4097, 1, 4, row.data(), 0);
             // Add puts the PNG bytes in a new buffer view at the end of the list, which is why
             // the image below names the last view.
             f.Add(png.data(), png.size(), 5121, "SCALAR", png.size());
             f.doc["images"] = {
                 {{"bufferView", f.doc["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
         },
         "image 0 is 4097x1 pixels, more than 4096 on a side", false},
        {"joint the skin lacks", [](GlbFile& f) { f.doc["skins"][0]["joints"] = {1}; },
         "weights a vertex to bone 1 of skin Rig, which has 1; such weights are dropped", true},
        {"missing material",
         [](GlbFile& f) { f.doc["meshes"][0]["primitives"][0]["material"] = 7; },
         "uses material 7, which is missing", false},
        {"animation of a missing node",
         [](GlbFile& f) { f.doc["animations"][0]["channels"][0]["target"]["node"] = 40; },
         "animates a missing node", false},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        GltfAsset::ClearCache();
        GlbFile file = SkinnedStrip();
        c.damage(file);
        // The case's name becomes the file's name, so the path sought in the log belongs to this
        // case alone.
        const std::string name = std::string(c.name) + ".glb";
        const auto asset = LoadStrip(file, name);
        // The level, the path and the reason must all be on the same line; finding them spread
        // over several lines would not show that the error names its file.
        bool reported = false;
        for (const auto& line : Log::Captured())
            if (line.level == Log::Level::Error &&
                line.text.find((dir_ / name).string()) != std::string::npos &&
                line.text.find(c.error) != std::string::npos)
                reported = true;
        EXPECT_TRUE(reported);
        if (!asset) continue;  // tinygltf may refuse the whole file; that is reported too
        GameObject* a = engine::Instantiate(asset->Template());
        // Instantiating is required of every asset that came back. For these rows the Body
        // renderer must also exist and its pose must be computable, which runs the skinning over
        // whatever data was kept.
        if (c.loads) {
            auto* renderer =
                Child(a, "Character/Body")->gameObject()->GetComponent<SkinnedMeshRenderer>();
            ASSERT_TRUE(renderer);
            renderer->UpdatePose();
        }
    }

    const auto missing = GltfAsset::Load(dir_ / "nothing.glb");
    EXPECT_FALSE(missing);
    EXPECT_TRUE(
        Log::Contains("glTF " + (dir_ / "nothing.glb").string() + " cannot be read: no such file"));
    {
        // The inner block closes the stream, so the text is on disk before the load reads it.
        std::ofstream out(dir_ / "text.gltf");
        out << "this is not glTF";
    }
    EXPECT_FALSE(GltfAsset::Load(dir_ / "text.gltf"));
    EXPECT_TRUE(Logged("glTF " + (dir_ / "text.gltf").string() + " cannot be read: "));
}

// A mesh's coarser level arrives on the mesh, on the same bones and blend
// shapes, and is never made as an object of its own.
TEST_F(GltfTest, DetailLevelsArriveOnTheirMesh) {
    const auto asset = LoadStrip(SkinnedStripWithLevel());
    ASSERT_TRUE(asset);
    // Stricter than a search for "glTF": a sound level list must not log anything at all.
    EXPECT_TRUE(Log::Captured().empty());
    const auto mesh = asset->NodeMesh(asset->FindNode("Body"));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->detail.meshes.size(), 1u);
    // There is one more threshold than there are levels: 0.25 belongs to the node's full mesh and
    // 0.0 to its single level.
    EXPECT_EQ(mesh->detail.thresholds, (std::vector<float>{0.25f, 0.0f}));
    // The level list holds a more general mesh type. The cast shows that the level really is a
    // skinned mesh and would follow the bones.
    const auto* level = dynamic_cast<const engine::SkinnedMesh*>(mesh->detail.meshes[0].get());
    ASSERT_TRUE(level);
    // Two triangles against the four of the full strip.
    EXPECT_EQ(level->indices.size(), 6u);
    EXPECT_EQ(level->bindposes, mesh->bindposes);
    EXPECT_EQ(level->GetBlendShapeIndex("Wide"), 0);
    EXPECT_FALSE(asset->NodeMesh(asset->FindNode("Body_LOD1")));
    GameObject* a = engine::Instantiate(asset->Template());
    EXPECT_FALSE(a->transform()->Find("Body_LOD1"));
    // Counts renderers in the whole tree, so a level made as an object is noticed wherever it
    // might hang.
    EXPECT_EQ(a->GetComponentsInChildren<SkinnedMeshRenderer>().size(), 1u);
}

// A broken level list costs an error line naming the node; the node keeps
// its full mesh, alone.
TEST_F(GltfTest, BrokenDetailLevelsAreReportedAndLeftOut) {
    const std::vector<BrokenCase> cases = {
        {"no ids", [](GlbFile& f) { f.doc["nodes"][2]["extensions"]["MSFT_lod"].erase("ids"); },
         "lists no level nodes as \"ids\"; only its full mesh is drawn", true},
        {"coverage missing", [](GlbFile& f) { f.doc["nodes"][2].erase("extras"); },
         "needs one screen coverage per level and one for the node itself", true},
        {"coverage rising",
         [](GlbFile& f) {
             // The numbers must fall from one level to the next, as 0.25 and 0.0 do in the sound
             // file; here 0.1 is followed by 0.3.
             f.doc["nodes"][2]["extras"]["MSFT_screencoverage"] = {0.1, 0.3};
         },
         "screen coverages must be numbers from 0 up, falling level by level", true},
        {"level past the nodes",
         [](GlbFile& f) { f.doc["nodes"][2]["extensions"]["MSFT_lod"]["ids"] = {40}; },
         "level 1 is no other node with a mesh", true},
        {"level is the node's own mesh", [](GlbFile& f) { f.doc["nodes"][4]["mesh"] = 0; },
         "level 1 is the node's own mesh", true},
        {"level on another skin", [](GlbFile& f) { f.doc["nodes"][4].erase("skin"); },
         "level 1 is on another skin than the node", true},
        {"level without the blend shape",
         [](GlbFile& f) { f.doc["meshes"][1]["primitives"][0].erase("targets"); },
         "level 1 has other blend shapes than the node's mesh", true},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearCapture();
        GltfAsset::ClearCache();
        GlbFile file = SkinnedStripWithLevel();
        c.damage(file);
        const std::string name = std::string(c.name) + ".glb";
        const auto asset = LoadStrip(file, name);
        ASSERT_TRUE(asset);
        // The expected text starts with the file and the node, so the table holds only the end of
        // each message.
        EXPECT_TRUE(Logged("glTF " + (dir_ / name).string() + ": node Body MSFT_lod " + c.error));
        const auto mesh = asset->NodeMesh(asset->FindNode("Body"));
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->detail.empty());
    }

    // Two meshes naming each other as their level: the second list is refused, so neither
    // mesh holds the other for ever.
    Log::ClearCapture();
    GlbFile loop = SkinnedStripWithLevel();
    // Puts the level node into the scene as an object of its own, next to being Body's level. Its
    // list then names node 2, Body, which closes the circle.
    loop.doc["scenes"][0]["nodes"].push_back(4);
    loop.doc["nodes"][4]["extensions"]["MSFT_lod"]["ids"] = {2};
    loop.doc["nodes"][4]["extras"]["MSFT_screencoverage"] = {0.5, 0.0};
    const auto asset = LoadStrip(loop, "loop.glb");
    ASSERT_TRUE(asset);
    EXPECT_TRUE(Logged("node Body_LOD1 MSFT_lod stands on a mesh that is another mesh's level"));
    const auto level = asset->NodeMesh(asset->FindNode("Body_LOD1"));
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->detail.empty());
}

// A text .gltf reads its buffer files from its own folder and below, never
// from anywhere a name like "../" leads.
TEST_F(GltfTest, BufferFilesComeFromTheModelsOwnFolder) {
    const GlbFile strip = SkinnedStrip();
    std::filesystem::create_directories(dir_ / "model" / "data");
    // The file outside the folder exists and holds the right bytes. A load that fails on it
    // therefore fails because of where the path leads and not because the data is missing or
    // short.
    for (const char* bin : {"model/data/strip.bin", "outside.bin"})
        std::ofstream(dir_ / bin, std::ios::binary)
            .write(reinterpret_cast<const char*>(strip.bin.data()),
                   static_cast<std::streamsize>(strip.bin.size()));
    for (const auto& [uri, loads] :
         {std::pair{"data/strip.bin", true}, {"../outside.bin", false}}) {
        SCOPED_TRACE(uri);
        Log::ClearCapture();
        // Both rounds write the same path, so without this the second would get the asset cached
        // by the first.
        GltfAsset::ClearCache();
        nlohmann::json doc = strip.doc;
        // Replaces the strip's buffer entry with one that names an external file. Each round
        // starts from a fresh copy of the document, so the first uri does not linger in the
        // second.
        doc["buffers"] = {{{"byteLength", strip.bin.size()}, {"uri", uri}}};
        std::ofstream(dir_ / "model" / "strip.gltf") << doc.dump();
        const auto asset = GltfAsset::Load(dir_ / "model" / "strip.gltf");
        EXPECT_EQ(asset != nullptr, loads);
        EXPECT_EQ(Logged("outside the model's folder"), !loads);
    }
}

// Cameras drawing into textures come before the screen's whatever their
// depth, and frame the texture's own shape; the null renderer keeps only the
// size.
TEST_F(GltfTest, TextureCamerasComeFirstWithTheTexturesAspect) {
    GameObject* screen = GameObject::Create("Screen");
    screen->AddComponent<engine::Camera>()->depth = -5.0f;
    GameObject* popup = GameObject::Create("Popup");
    engine::Camera* camera = popup->AddComponent<engine::Camera>();
    // Sorted by depth alone, this camera would come after the screen's at -5. It must come first
    // all the same, since the screen may show its texture in the same frame.
    camera->depth = 3.0f;
    camera->targetTexture = std::make_shared<engine::RenderTexture>(200, 100, "popup");
    ASSERT_TRUE(camera->targetTexture->texture());
    EXPECT_EQ(camera->targetTexture->height(), 100);

    engine::Frame3D frame;
    frame.Collect({540, 960});
    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_EQ(frame.views[0].target, camera->targetTexture->texture());
    EXPECT_FALSE(frame.views[1].target);
    // Projection x scale over y scale is 1 / aspect.
    const glm::mat4& p = frame.views[0].projection;
    // The texture is 200 by 100, an aspect of 2. The screen's view below keeps its own, 540 / 960
    // = 0.5625, so the two sizes must not be mixed up.
    EXPECT_NEAR(p[1][1] / p[0][0], 2.0f, 1e-4f);
    EXPECT_NEAR(frame.views[1].projection[1][1] / frame.views[1].projection[0][0], 540.0f / 960.0f,
                1e-4f);
}

// ---- drawn on the GPU ----------------------------------------------------------

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Leaves out alpha and does not check the range, so a computed position that may lie off the
    // picture has to pass Contains first.
    glm::ivec3 At(glm::ivec2 p) const {
        const std::size_t i = (static_cast<std::size_t>(p.y) * width + p.x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    bool Contains(glm::ivec2 p) const {
        return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
    }
    // Pixels that are not the background colour.
    int Covered(glm::ivec3 background) const {
        // A pixel counts once any channel is more than 8 away from the background, which allows
        // for rounding in the colour conversion. IsBackground uses the same margin, so the two
        // always agree about a pixel.
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (glm::any(glm::greaterThan(glm::abs(At({x, y}) - background), glm::ivec3(8))))
                    ++n;
        return n;
    }
    int Count(bool (*test)(glm::ivec3)) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (test(At({x, y}))) ++n;
        return n;
    }
};

// Runs each drawing test with both values of the parameter, which says whether to ask for OpenGL
// ES. Without a suitable context the test is skipped, not failed.
class SkinnedRenderTest : public GltfTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GltfTest::SetUp();
        engine::WindowOptions options;
        options.headless = true;
        options.preferGLES = GetParam();
        // Without multisampling the edges are hard, so pixel counts are not blurred by blended
        // borders and can be compared between frames.
        options.msaaSamples = 0;
        if (!engine::Window::Open(options))
            GTEST_SKIP() << "no offscreen OpenGL here (SDL offscreen driver with Mesa EGL)";
        if (GetParam() && !engine::Window::isGLES()) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        open_ = true;
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skip in SetUp too, so closing the window depends on
        // this flag.
        if (open_) engine::Window::Close();
        GltfTest::TearDown();
    }

    // The strip seen from its front, two units up, drawn flat (no light).
    SkinnedMeshRenderer* BuildScene(engine::Camera*& camera) {
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->transform()->localPosition = {0.0f, 1.0f, 4.0f};
        cameraObject->transform()->LookAt({0.0f, 1.0f, 0.0f});
        // The camera is set before the model loads, so the caller has it even when null is
        // returned for a model that failed.
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->clearColor = {kBackground.x / 255.0f, kBackground.y / 255.0f,
                              kBackground.z / 255.0f, 1.0f};
        const auto asset = LoadStrip();
        if (!asset) return nullptr;
        character_ = engine::Instantiate(asset->Template());
        return Child(character_, "Character/Body")
            ->gameObject()
            ->GetComponent<SkinnedMeshRenderer>();
    }

    // Draws one whole frame of the current world and returns its pixels. Transforms, weights and
    // materials can be changed between calls, and each call collects the views anew.
    Picture Draw(std::vector<engine::UIBatch> batches = {}) {
        engine::Renderer& renderer = engine::Renderer::Current();
        engine::Frame3D frame;
        frame.Collect(renderer.DrawableSize());
        glm::vec4 clear(0.0f, 0.0f, 0.0f, 1.0f);
        // Views that draw into textures come first in the list, so the first one without a target
        // is the screen's. Its colour clears the frame; with no such view the frame is cleared to
        // black.
        for (const auto& view : frame.views)
            if (!view.target) {
                clear = view.clearColor;
                break;
            }
        renderer.BeginFrame(clear);
        renderer.Draw3D(frame);
        renderer.DrawUI(batches);
        Picture picture;
        // The pixels are read after the interface is drawn and before EndFrame, while the finished
        // picture still belongs to the open frame.
        EXPECT_TRUE(renderer.ReadPixels(picture.rgba, picture.width, picture.height));
        renderer.EndFrame();
        return picture;
    }

    Picture ShowsLayerUpright(glm::ivec2 made);

    // Finds the pixel a world point is drawn at: to clip space, divided by w, then from -1..1 to
    // the picture's size. Y is flipped because it points up in clip space and rows count down, so
    // y = 1 gives row 0 and y = 0 the middle row. A point outside the view gives a pixel outside
    // the picture.
    static glm::ivec2 PixelOf(const engine::Camera& camera, glm::vec3 world, const Picture& p) {
        const glm::mat4 toClip =
            camera.ProjectionMatrix(static_cast<float>(p.width) / static_cast<float>(p.height)) *
            camera.worldToCameraMatrix();
        const glm::vec4 clip = toClip * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(p.width)),
                static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(p.height))};
    }

    bool IsBackground(const Picture& p, glm::ivec2 at) const {
        return glm::all(glm::lessThanEqual(glm::abs(p.At(at) - kBackground), glm::ivec3(8)));
    }

    static constexpr glm::ivec3 kBackground{40, 40, 40};
    GameObject* character_ = nullptr;
    bool open_ = false;
};

// What a person would see: the blend shape at 100 doubles the strip's width
// and turning a bone swings the part it carries, both drawn by the GPU.
TEST_P(SkinnedRenderTest, BlendShapeAndBonesChangeTheSilhouette) {
    engine::Camera* camera = nullptr;
    SkinnedMeshRenderer* renderer = BuildScene(camera);
    ASSERT_TRUE(renderer);
    const Picture neutral = Draw();
    const int thin = neutral.Covered(kBackground);
    // Guards the comparisons that follow: with an almost empty picture the ratio below would mean
    // nothing.
    ASSERT_GT(thin, 1000);
    // Feet red, top blue: the strip faces the camera the right way up.
    const glm::ivec2 feet = PixelOf(*camera, {0.0f, 0.1f, 0.0f}, neutral);
    const glm::ivec2 head = PixelOf(*camera, {0.0f, 1.9f, 0.0f}, neutral);
    EXPECT_GT(neutral.At(feet).x, 200);
    EXPECT_GT(neutral.At(head).z, 100);
    EXPECT_LT(neutral.At(head).x, 40);

    renderer->SetBlendShapeWeight(0, 100.0f);
    const int wide = Draw().Covered(kBackground);
    // The full shape doubles the width; asking for more than 1.7 times leaves room for edge
    // pixels. In whole numbers, 10000 thin pixels need more than 17000 wide ones.
    EXPECT_GT(wide, thin * 17 / 10) << "thin " << thin << " wide " << wide;
    // Back to the neutral width, so that the next picture differs from the first by the bone
    // alone.
    renderer->SetBlendShapeWeight(0, 0.0f);

    Child(character_, "Character/Root/Tip")->localRotation =
        glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1));
    const Picture bent = Draw();
    // The neutral strip reaches only x = 0.5, so this point is empty at first. Turning Tip by -90
    // degrees lays the upper half along x from 0 to 1 around y = 1, which covers the point and
    // leaves the old head position bare.
    const glm::ivec2 swung = PixelOf(*camera, {0.8f, 1.0f, 0.0f}, bent);
    ASSERT_TRUE(bent.Contains(swung) && bent.Contains(head));
    EXPECT_TRUE(IsBackground(neutral, swung));
    EXPECT_FALSE(IsBackground(bent, swung));
    EXPECT_TRUE(IsBackground(bent, head));
}

// A camera with a target texture draws only its layer into it, and the
// interface shows that picture upright with the see-through background; so
// does a texture made at another size and resized to the one it is shown at
// (after a frame drawn into it at its first size), pixel for pixel. The
// picture has depth: a box behind the strip stays hidden, one in front
// shows.
TEST_P(SkinnedRenderTest, RenderTextureShowsItsLayerUprightInTheInterface) {
    Picture first;
    for (const glm::ivec2 made : {glm::ivec2(120, 240), glm::ivec2(300, 40)}) {
        SCOPED_TRACE("made at " + std::to_string(made.x) + " x " + std::to_string(made.y));
        // Removes the strip, boxes and cameras of the round before, which would otherwise be drawn
        // again in this one.
        engine::World::Reset();
        const Picture picture = ShowsLayerUpright(made);
        if (first.rgba.empty()) first = picture;
        // Must hold before the loop, which reads both pictures at the same positions without
        // checking the range.
        ASSERT_EQ(picture.rgba.size(), first.rgba.size());
        int differing = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.At({x, y}) != first.At({x, y})) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// Builds the scene, lets a second camera draw it into a texture, shows that texture in the
// interface and checks what appears. Returns the whole frame so that the caller can compare
// rounds, or an empty picture after recording a failure if the model does not load.
Picture SkinnedRenderTest::ShowsLayerUpright(glm::ivec2 made) {
    engine::Camera* camera = nullptr;
    SkinnedMeshRenderer* renderer = BuildScene(camera);
    if (!renderer) {
        ADD_FAILURE() << "the strip model does not load";
        return {};
    }
    renderer->gameObject()->layer = 8;
    // The screen's camera draws every layer but 8 and the popup's camera draws only 8, so the
    // strip can reach the screen only by way of the texture.
    camera->cullingMask = engine::kAllLayers & ~(1u << 8);
    // The cameras look from z = 4 towards the strip at z = 0, so the green box at z = -0.5 is
    // behind it and the yellow one at z = 0.5 in front. They stand at different heights, so
    // neither can hide the other.
    for (const auto& [z, y, color] : {std::tuple{-0.5f, 1.6f, glm::vec4(0, 1, 0, 1)},
                                      std::tuple{0.5f, 0.4f, glm::vec4(1, 1, 0, 1)}}) {
        GameObject* box = GameObject::Create("Box");
        box->layer = 8;
        box->transform()->localPosition = {0.0f, y, z};
        auto material = std::make_shared<engine::Material>();
        material->baseColor = color;
        box->AddComponent<engine::MeshRenderer>(engine::Mesh::Box({0.3f, 0.3f, 0.1f}), material);
    }

    GameObject* popupObject = GameObject::Create("PopupCamera");
    popupObject->transform()->localPosition = {0.0f, 1.0f, 4.0f};
    popupObject->transform()->LookAt({0.0f, 1.0f, 0.0f});
    engine::Camera* popup = popupObject->AddComponent<engine::Camera>();
    popup->cullingMask = 1u << 8;
    popup->depth = 10.0f;
    popup->clearColor = {0.0f, 0.0f, 0.0f, 0.0f};
    popup->targetTexture = std::make_shared<engine::RenderTexture>(made.x, made.y, "popup");
    // A texture made at another size is drawn into once before it is resized, so the resize has to
    // replace one that has already been used. All rounds show the same final size and must
    // therefore give the same pixels.
    if (made != glm::ivec2(120, 240)) {
        Draw({});
        popup->targetTexture->Resize(120, 240);
    }
    EXPECT_EQ(popup->targetTexture->width(), 120);
    EXPECT_EQ(popup->targetTexture->height(), 240);

    // The texture on the left of the screen, 240 x 480 pixels, top first.
    engine::UIBatch batch;
    // Taken after the resize, so the batch shows the texture at its final size.
    batch.texture = popup->targetTexture->texture();
    const glm::vec4 white(1.0f);
    const glm::vec2 lo(20.0f, 100.0f), hi(260.0f, 580.0f);
    // Two triangles that share the diagonal from lo to hi. Interface y points up while the
    // texture's v runs down from the top, so the lower corners get v = 1 and the upper ones v = 0.
    batch.vertices = {{lo, {0, 1}, white}, {{hi.x, lo.y}, {1, 1}, white},
                      {hi, {1, 0}, white}, {lo, {0, 1}, white},
                      {hi, {1, 0}, white}, {{lo.x, hi.y}, {0, 0}, white}};
    const Picture picture = Draw({batch});

    // The main camera culls the strip: its place in the middle is empty.
    EXPECT_TRUE(IsBackground(picture, PixelOf(*camera, {0.0f, 1.0f, 0.0f}, picture)));
    // In the quad (rows from the top): blue head above red feet, and the
    // background shows through around them.
    auto quadPixel = [&](float u, float v) {
        return glm::ivec2(static_cast<int>(lo.x + u * (hi.x - lo.x)),
                          picture.height - static_cast<int>(hi.y - v * (hi.y - lo.y)));
    };
    // Walks down the quad's centre column, keeping the first bluish row and the last red one; -1
    // means none was seen. An upright picture has the blue row first. Yellow pixels have too much
    // green to be taken for red.
    int bluest = -1, reddest = -1, green = 0, yellow = 0;
    for (int row = 0; row < 480; ++row) {
        const glm::ivec3 c = picture.At(quadPixel(0.5f, static_cast<float>(row) / 480.0f));
        if (bluest < 0 && c.z > 100 && c.x < 60) bluest = row;
        if (c.x > 200 && c.z < 60 && c.y < 100) reddest = row;
        if (c.y > 150 && c.x < 100 && c.z < 100) ++green;
        if (c.x > 150 && c.y > 150 && c.z < 100) ++yellow;
    }
    EXPECT_EQ(green, 0) << "the box behind the strip shows";
    EXPECT_GT(yellow, 0) << "the box in front of the strip is hidden";
    EXPECT_GE(bluest, 0);
    EXPECT_GT(reddest, bluest) << "the picture is upside down";
    // Near the quad's left edge, beside the strip. The popup camera clears to alpha 0, so the
    // screen's grey must show here and not black.
    EXPECT_TRUE(IsBackground(picture, quadPixel(0.05f, 0.5f)));
    return picture;
}

// Strong red, some green and little blue. Pure red fails on green and pure white on blue, so
// neither is taken for the glowing edge.
bool IsEmber(glm::ivec3 c) {
    return c.x > 200 && c.y > 100 && c.z < 120;
}

// "_DissolveValue" eats the surface away with a glowing edge and the
// "_MainTex" offset scrolls the texture.
TEST_P(SkinnedRenderTest, MaterialPropertiesReachTheShader) {
    engine::Camera* camera = nullptr;
    SkinnedMeshRenderer* renderer = BuildScene(camera);
    ASSERT_TRUE(renderer);
    auto material = std::make_shared<engine::Material>();
    material->shader = engine::MaterialShader::LitDissolve;
    material->doubleSided = true;
    // The renderer and the test hold the same material object, so the settings changed below reach
    // the next frame without being assigned again.
    renderer->materials = {material};

    const int full = Draw().Covered(kBackground);
    ASSERT_GT(full, 1000);
    material->SetFloat(engine::Material::kDissolveValue, 1.0f);
    const Picture whole = Draw();
    // The value counts what is left: 1 is the whole surface, with the same coverage as before it
    // was set and no glowing edge, and 0 is nothing at all.
    EXPECT_EQ(whole.Covered(kBackground), full);
    EXPECT_EQ(whole.Count(IsEmber), 0);
    material->SetFloat(engine::Material::kDissolveValue, 0.5f);
    const Picture half = Draw();
    const int left = half.Covered(kBackground);
    // Only a rough share is asked for, between a tenth and nine tenths of the surface, so the test
    // does not depend on the exact pattern of the holes.
    EXPECT_GT(left, full / 10);
    EXPECT_LT(left, full * 9 / 10);
    EXPECT_GT(half.Count(IsEmber), 20);
    material->SetFloat(engine::Material::kDissolveValue, 0.0f);
    EXPECT_EQ(Draw().Covered(kBackground), 0);

    // A white and a black texel; the strip has no uvs, so the offset alone
    // picks which one it shows.
    const std::uint8_t texels[8] = {255, 255, 255, 255, 0, 0, 0, 255};
    material->shader = engine::MaterialShader::Lit;
    material->texture = engine::Renderer::Current().CreateTexture(2, 1, texels, "stripes");
    const glm::ivec2 feet = PixelOf(*camera, {0.0f, 0.1f, 0.0f}, whole);
    // With two texels across, their centres lie at 0.25 and 0.75. Each offset lands exactly on a
    // centre, so filtering does not mix white and black.
    material->SetTextureOffset(engine::Material::kMainTex, {0.25f, 0.0f});
    EXPECT_GT(Draw().At(feet).x, 200);
    material->SetTextureOffset(engine::Material::kMainTex, {0.75f, 0.0f});
    // Below 30 is darker than the background's 40, so this is the strip drawn black and not a gap
    // where the strip should be.
    EXPECT_LT(Draw().At(feet).x, 30);
}

// The function supplies the last part of each test's name, so a failure shows which kind of
// context it happened in. GoogleTest requires these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Contexts, SkinnedRenderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33Core"; });

}  // namespace
