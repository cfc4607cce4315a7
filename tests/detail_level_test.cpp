// Detail levels: which level a coverage picks, with a margin at each border, and the level a
// plain and a skinned mesh are drawn at for a camera on a small and on a large screen.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/DetailLevel.h"
#include "engine/render/Scene3D.h"
#include "tests/world_fixture.h"

using engine::Camera;
using engine::GameObject;
using engine::Mesh;
using engine::MeshRenderer;
using engine::PickDetailLevel;
using engine::SkinnedMesh;
using engine::SkinnedMeshRenderer;

namespace {

TEST(DetailLevelTest, CoveragePicksALevelAndHoldsItNearTheBorders) {
    struct Case {
        std::vector<float> thresholds;
        int previous;
        float coverage;
        int level;
    };
    const std::vector<float> culls{0.3f, 0.1f, 0.02f};  // below 0.02: not drawn (level 3)
    const std::vector<float> keeps{0.3f, 0.0f};
    const std::vector<Case> cases = {
        // The first pick has no level to hold.
        {culls, -1, 0.5f, 0},
        {culls, -1, 0.3f, 0},
        {culls, -1, 0.2f, 1},
        {culls, -1, 0.05f, 2},
        {culls, -1, 0.01f, 3},
        // A tenth of a threshold either side of it changes nothing.
        {culls, 1, 0.32f, 1},
        {culls, 1, 0.34f, 0},
        {culls, 0, 0.28f, 0},
        {culls, 0, 0.26f, 1},
        {culls, 2, 0.019f, 2},
        {culls, 2, 0.017f, 3},
        {culls, 3, 0.021f, 3},
        {culls, 3, 0.023f, 2},
        // A jump passes several borders at once.
        {culls, 0, 0.05f, 2},
        {culls, 3, 0.9f, 0},
        // A last threshold of 0 never stops drawing.
        {keeps, 1, 0.0f, 1},
        {keeps, -1, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.previous) + " at " + std::to_string(c.coverage));
        EXPECT_EQ(PickDetailLevel(c.thresholds, c.coverage, c.previous), c.level);
    }
}

class DetailDrawTest : public WorldTest {
protected:
    // A camera 10 m in front of the origin looking at it with a 60 degree field: a 1.8 m
    // figure there spans 0.156 of a 1920-pixel-high view, and half that of a 960-pixel one.
    void SetUp() override {
        WorldTest::SetUp();
        GameObject* eye = GameObject::Create("Camera");
        eye->AddComponent<Camera>();
        eye->transform()->localPosition = {0.0f, 0.9f, -10.0f};
    }

    // A mesh 1.8 m tall standing on the origin, of the given type.
    template <class M>
    static std::shared_ptr<M> Figure(float width) {
        auto mesh = std::make_shared<M>();
        mesh->positions = {{-width, 0, 0}, {width, 0, 0}, {0, 1.8f, 0}};
        mesh->indices = {0, 2, 1};
        mesh->MarkChanged();
        return mesh;
    }

    // The full figure, with a coarser level drawn from a coverage of 0.1 down.
    template <class M>
    static std::pair<std::shared_ptr<M>, std::shared_ptr<M>> FigureWithLevel() {
        auto full = Figure<M>(0.3f), coarse = Figure<M>(0.2f);
        full->detail.meshes = {coarse};
        full->detail.thresholds = {0.1f, 0.0f};
        return {full, coarse};
    }

    static const Mesh* Drawn(glm::ivec2 screen) {
        engine::Frame3D frame;
        frame.Collect(screen);
        if (frame.views.size() != 1 || frame.views[0].draws.size() != 1) return nullptr;
        const engine::DrawItem& draw = frame.views[0].draws[0];
        if (draw.skin && draw.skin->mesh != draw.mesh) return nullptr;
        return draw.mesh;
    }
};

TEST_F(DetailDrawTest, ASmallScreenDrawsTheCoarserLevelAndAPhonesFullHeightTheFullMesh) {
    const auto [full, coarse] = FigureWithLevel<Mesh>();
    auto* plain = GameObject::Create("Prop")->AddComponent<MeshRenderer>(full, nullptr);
    EXPECT_EQ(Drawn({540, 960}), coarse.get());
    EXPECT_EQ(plain->detailLevel(), 1);
    EXPECT_EQ(Drawn({1080, 1920}), full.get());
    EXPECT_EQ(plain->detailLevel(), 0);
}

TEST_F(DetailDrawTest, ASkinnedMeshBendsTheLevelItDraws) {
    const auto [full, coarse] = FigureWithLevel<SkinnedMesh>();
    full->blendShapes = {{"Wide", {0, 1, 2}, std::vector<glm::vec3>(3, glm::vec3(0.1f, 0, 0)), {}}};
    coarse->blendShapes = full->blendShapes;
    auto* skinned = GameObject::Create("Figure")->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = full;
    skinned->SetBlendShapeWeight(0, 50.0f);
    EXPECT_EQ(Drawn({540, 960}), coarse.get());
    EXPECT_EQ(skinned->detailLevel(), 1);
    // A pose taken between frames is the one drawn.
    EXPECT_EQ(skinned->UpdatePose().mesh, coarse.get());
    EXPECT_EQ(Drawn({1080, 1920}), full.get());
    EXPECT_EQ(skinned->detailLevel(), 0);
}

TEST_F(DetailDrawTest, AFigureCastsItsShadowFromTheLevelBelowTheOneItDraws) {
    const auto [full, coarse] = FigureWithLevel<SkinnedMesh>();
    GameObject::Create("Figure")->AddComponent<SkinnedMeshRenderer>()->sharedMesh = full;
    const Mesh* none = full.get();  // what a frame without the one draw gives
    const auto caster = [none](glm::ivec2 screen) {
        engine::Frame3D frame;
        frame.Collect(screen);
        if (frame.views.size() != 1 || frame.views[0].draws.size() != 1) return none;
        return frame.views[0].draws[0].shadowMesh;
    };
    EXPECT_EQ(caster({1080, 1920}), coarse.get());  // drawn whole
    EXPECT_EQ(caster({540, 960}), nullptr);         // drawn at the coarsest: casts as drawn
    // An imported mesh is one run; a mesh of several casts as drawn, as a
    // coarser level's runs are not its own.
    full->subMeshes = {{0, 3}};
    EXPECT_EQ(caster({1080, 1920}), coarse.get());
    full->subMeshes = {{0, 3}, {3, 0}};
    EXPECT_EQ(caster({1080, 1920}), nullptr);
}

}  // namespace
