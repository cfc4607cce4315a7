// Joining a figure's skinned parts into one draw.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/anim/SkinnedPartsMerge.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "tests/world_fixture.h"

namespace {

using engine::GameObject;
using engine::SkinnedMesh;
using engine::SkinnedMeshRenderer;

// A triangle bound to bones by the given palette indices, one per vertex,
// shifted by `at`, and a coarser level that is a smaller triangle.
std::shared_ptr<SkinnedMesh> Triangle(glm::vec3 at, std::vector<glm::mat4> bindposes,
                                      glm::u16vec3 bones, bool coarser = true) {
    auto mesh = std::make_shared<SkinnedMesh>();
    mesh->positions = {at, at + glm::vec3(1, 0, 0), at + glm::vec3(0, 1, 0)};
    mesh->colors = {glm::vec4(1, 0, 0, 1), glm::vec4(0, 1, 0, 1), glm::vec4(0, 0, 1, 1)};
    for (int v = 0; v < 3; ++v) {
        mesh->boneIndices.push_back({bones[v], 0, 0, 0});
        mesh->boneWeights.push_back({1, 0, 0, 0});
    }
    mesh->bindposes = std::move(bindposes);
    mesh->blendShapes.push_back({"Grow", {0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {}});
    if (coarser) {
        auto level = Triangle(at * 0.5f, mesh->bindposes, bones, false);
        mesh->detail.meshes.push_back(level);
        mesh->detail.thresholds = {0.2f, 0.05f};
    }
    mesh->MarkChanged();
    return mesh;
}

engine::MaterialRef Material(const char* name, float smoothness) {
    auto material = std::make_shared<engine::Material>();
    material->name = name;
    material->smoothness = smoothness;
    return material;
}

// Where each vertex of a renderer's mesh (or of its `level`) lands in the world now.
std::vector<glm::vec3> WorldVertices(const SkinnedMeshRenderer& part, int level = 0) {
    const engine::SkinPose& pose = part.UpdatePose();
    const SkinnedMesh& mesh =
        level == 0 ? *part.sharedMesh
                   : static_cast<const SkinnedMesh&>(*part.sharedMesh->detail.meshes[0]);
    std::vector<glm::vec3> out;
    for (std::size_t v = 0; v < mesh.positions.size(); ++v)
        out.push_back(glm::vec3(
            part.transform()->localToWorldMatrix() *
            glm::vec4(mesh.EvaluateVertex(v, pose.skinMatrices, pose.blendWeights), 1.0f)));
    return out;
}

class SkinnedPartsMergeTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BuildFigure();
    }

    void BuildFigure() {
        figure = GameObject::Create("Fan");
        figure->transform()->localPosition = {5, 0, 2};
        hips = GameObject::Create("Hips", figure->transform())->transform();
        head = GameObject::Create("Head", hips)->transform();
        head->localPosition = {0, 1.5f, 0};
        const glm::mat4 hipsBind(1.0f);
        const glm::mat4 headBind = glm::translate(glm::mat4(1.0f), {0, -1.5f, 0});

        // The body follows both bones; the hair binds one vertex to the
        // root, which it lacks, so that vertex follows the hair's own
        // object, shifted from the figure.
        body = Part("Body", Triangle({0, 0, 0}, {hipsBind, headBind}, {0, 1, 1}), {hips, head},
                    Material("Skin", 0.2f));
        body->SetBlendShapeWeight(0, 50.0f);
        hair = Part("Hair", Triangle({0, 1.8f, 0}, {headBind}, {0, 0, SkinnedMesh::kRootIndex}),
                    {head}, Material("hair_short", 0.2f));
        hair->transform()->localPosition = {0, 0.3f, 0};
        hair->rootBone = nullptr;
        shiny = Part("Badge", Triangle({0, 1, 0.2f}, {hipsBind}, {0, 0, 0}), {hips},
                     Material("Badge", 0.9f));

        // A pose that every slot shows in: the head turned, the hips moved.
        hips->localPosition = {0, 0.1f, 0};
        head->SetLocalEulerAngles({0, 0, 40});
    }

    SkinnedMeshRenderer* Part(const char* name, std::shared_ptr<SkinnedMesh> mesh,
                              std::vector<engine::Transform*> bones, engine::MaterialRef material) {
        auto* part =
            GameObject::Create(name, figure->transform())->AddComponent<SkinnedMeshRenderer>();
        part->sharedMesh = std::move(mesh);
        part->bones = std::move(bones);
        part->rootBone = hips;
        part->materials = {std::move(material)};
        return part;
    }

    engine::SkinnedPartsMerge merge;
    GameObject* figure = nullptr;
    engine::Transform* hips = nullptr;
    engine::Transform* head = nullptr;
    SkinnedMeshRenderer* body = nullptr;
    SkinnedMeshRenderer* hair = nullptr;
    SkinnedMeshRenderer* shiny = nullptr;
};

TEST_F(SkinnedPartsMergeTest, AlikePartsBecomeOneDrawThatPutsEveryVertexWhereItWas) {
    std::vector<glm::vec3> expected = WorldVertices(*body);
    for (const glm::vec3& p : WorldVertices(*hair)) expected.push_back(p);
    std::vector<glm::vec3> expectedCoarse = WorldVertices(*body, 1);
    for (const glm::vec3& p : WorldVertices(*hair, 1)) expectedCoarse.push_back(p);
    const float bodyThreshold = body->sharedMesh->detail.thresholds[0];
    const float bodySize = engine::LongestSide(body->sharedMesh->bounds());

    const std::vector<SkinnedMeshRenderer*> joined = merge.Merge(figure, "Figure");
    ASSERT_EQ(joined.size(), 1u);
    Frames(1);  // the joined parts' objects are gone
    const SkinnedMeshRenderer& figureMesh = *joined[0];
    EXPECT_EQ(figureMesh.gameObject()->name(), "Figure");
    const std::vector<glm::vec3> got = WorldVertices(figureMesh);
    const std::vector<glm::vec3> gotCoarse = WorldVertices(figureMesh, 1);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_EQ(gotCoarse.size(), expectedCoarse.size());
    for (std::size_t v = 0; v < got.size(); ++v) {
        EXPECT_NEAR(glm::distance(got[v], expected[v]), 0.0f, 1e-5f) << "vertex " << v;
        EXPECT_NEAR(glm::distance(gotCoarse[v], expectedCoarse[v]), 0.0f, 1e-5f) << "vertex " << v;
    }
    const SkinnedMesh& mesh = *figureMesh.sharedMesh;
    EXPECT_EQ(mesh.colors[4], glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(mesh.blendShapeCount(), 0);
    // The levels switch where the body's did, scaled to the joined size.
    ASSERT_EQ(mesh.detail.thresholds.size(), 2u);
    EXPECT_FLOAT_EQ(mesh.detail.thresholds[0],
                    bodyThreshold * engine::LongestSide(mesh.bounds()) / bodySize);

    std::vector<engine::DrawItem> draws;
    figureMesh.CollectDraws(draws);
    EXPECT_EQ(draws.size(), 1u);
    // The joined parts leave; the part with another look stays as it was.
    EXPECT_EQ(figure->transform()->Find("Body"), nullptr);
    EXPECT_EQ(figure->transform()->Find("Hair"), nullptr);
    EXPECT_TRUE(shiny->gameObject()->activeSelf());
    EXPECT_TRUE(shiny->enabled());

    // A second figure dressed the same shares the joined mesh, on its own bones.
    BuildFigure();
    const std::vector<SkinnedMeshRenderer*> again = merge.Merge(figure, "Figure");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->sharedMesh, figureMesh.sharedMesh);
    EXPECT_EQ(again[0]->bones[0], hips);
}

TEST_F(SkinnedPartsMergeTest, PartsThatLookDifferentOrCannotShareADrawStayApart) {
    hair->materials[0]->smoothness = 0.5f;
    auto* noLevels = Part("Shoes", Triangle({0, 0, 0}, {glm::mat4(1.0f)}, {0, 0, 0}, false), {hips},
                          Material("Skin", 0.2f));
    EXPECT_TRUE(merge.Merge(figure, "Figure").empty());
    for (const SkinnedMeshRenderer* part : {body, hair, shiny, noLevels})
        EXPECT_TRUE(part->gameObject()->activeSelf()) << part->gameObject()->name();
}

}  // namespace
