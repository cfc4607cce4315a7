// Text bent along an arc: where the characters land, and that a line is
// bent again only when something changed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/ui/UIDraw.h"
#include "game/presentation/BendText.h"
#include "tests/world_fixture.h"

namespace {

using engine::GameObject;
using engine::TextMesh3D;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(BendTextArcTest, TheFullWidthCoversTheSpreadWithTheMiddleAtTheOrigin) {
    struct Case {
        float spread;
        bool flip;
        float t;
        glm::vec3 point;
    };
    const float r = 2.0f;
    const float h = r * std::sqrt(0.5f);  // 45 degrees round the circle
    for (const Case& c : {
             Case{180, false, 0.0f, {-r, 0, r}},
             Case{180, false, 0.5f, {0, 0, 0}},
             Case{180, false, 1.0f, {r, 0, r}},
             Case{180, false, 0.25f, {-h, 0, r - h}},
             Case{180, true, 0.0f, {-r, 0, -r}},
             Case{180, true, 1.0f, {r, 0, -r}},
             Case{90, false, 1.0f, {h, 0, r - h}},
         }) {
        SCOPED_TRACE(testing::Message()
                     << "spread " << c.spread << " flip " << c.flip << " t " << c.t);
        GameObject* o = GameObject::Create("text");
        auto* bend = o->AddComponent<BendText>();
        bend->radius = r;
        bend->spread = c.spread;
        bend->flip = c.flip;
        ExpectNear(bend->CalcPositionFromCircle(c.t), c.point);
        engine::World::Reset();
    }
}

class BendTextTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        if (!std::filesystem::exists(engine::Fonts::FileFor(true)))
            GTEST_SKIP() << "no DejaVu fonts here";
        LoadEmptyMainScene();
        GameObject* o = GameObject::Create("banner");
        text = o->AddComponent<TextMesh3D>();
        text->text = "CHAMPIONS";
        text->fontSize = 0.5f;
        text->outlineWidth = 0.04f;
        flat = Quads();
        bend = o->AddComponent<BendText>();
        bend->radius = 2.0f;
        bend->spread = 180.0f;
        Frames(1);
    }
    void TearDown() override {
        engine::Fonts::CloseAll();
        WorldTest::TearDown();
    }

    // Every quad of every mesh of the text, as drawn.
    std::vector<std::vector<glm::vec3>> Quads() const {
        std::vector<std::vector<glm::vec3>> out;
        for (engine::Mesh* mesh : text->meshes())
            for (std::size_t i = 0; i + 3 < mesh->positions.size(); i += 4)
                out.emplace_back(mesh->positions.begin() + static_cast<long>(i),
                                 mesh->positions.begin() + static_cast<long>(i) + 4);
        return out;
    }
    std::uint64_t Versions() const {
        std::uint64_t sum = 0;
        for (engine::Mesh* mesh : text->meshes()) sum += mesh->version();
        return sum;
    }
    // Every quad sits on the arc, turned to it, as wide and as high as it
    // was flat.
    void ExpectOnTheArc() const {
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), flat.size());
        const float r = bend->radius;
        for (std::size_t q = 0; q < quads.size(); ++q) {
            SCOPED_TRACE(testing::Message() << "quad " << q);
            const auto& v = quads[q];
            const glm::vec3 centre = 0.5f * (v[0] + v[2]);
            const float side = bend->flip ? -1.0f : 1.0f;
            EXPECT_NEAR(std::hypot(centre.x, centre.z - side * r), r, 1e-3f);
            EXPECT_NEAR(glm::length(v[3] - v[0]), glm::length(flat[q][3] - flat[q][0]), 1e-4f);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k].y, flat[q][k].y, 1e-5f);
            // Turned to the arc: the quad's bottom edge is its tangent, at
            // right angles to the radius through its centre.
            const glm::vec3 radial = centre - glm::vec3(0, centre.y, side * r);
            EXPECT_NEAR(glm::dot(glm::normalize(v[3] - v[0]), glm::normalize(radial)), 0.0f, 1e-2f);
        }
    }
    bool IsFlat() const {
        const auto quads = Quads();
        for (std::size_t q = 0; q < quads.size(); ++q)
            for (int k = 0; k < 4; ++k)
                if (glm::length(quads[q][k] - flat[q][k]) > 1e-5f) return false;
        return true;
    }

    TextMesh3D* text = nullptr;
    BendText* bend = nullptr;
    std::vector<std::vector<glm::vec3>> flat;
};

TEST_F(BendTextTest, CharactersSitOnTheArcTurnedToIt) {
    ExpectOnTheArc();
    // The first character is towards the left end, bent towards +z; the last
    // towards the right; the outline follows the fill.
    const auto quads = Quads();
    const std::size_t n = quads.size() / 2;
    EXPECT_LT(quads.front()[0].x, -1.0f);
    EXPECT_GT(quads.front()[0].z, 0.3f);
    EXPECT_GT(quads[n - 1][3].x, 1.0f);
    EXPECT_NEAR(quads[0][0].z, quads[n][0].z, 0.1f);

    bend->flip = true;
    Frames(1);
    ExpectOnTheArc();
    EXPECT_LT(Quads().front()[0].z, -0.3f);
}

TEST_F(BendTextTest, ALineIsBentAgainOnlyWhenSomethingChanged) {
    const std::uint64_t bent = Versions();
    Frames(10);
    EXPECT_EQ(Versions(), bent) << "bent again with nothing changed";

    bend->radius = 3.0f;
    Frames(1);
    EXPECT_NE(Versions(), bent);
    ExpectOnTheArc();

    // A new text is laid out flat by the label and bent again before it is
    // drawn.
    text->text = "KEG TOSS CUP";
    Frames(1);
    const auto bentNew = Quads();
    bend->isActive = false;  // to see the new line flat
    Frames(1);
    flat = Quads();
    EXPECT_EQ(flat.size(), 2u * 10u);  // the space has no quad
    bend->isActive = true;
    Frames(1);
    ExpectOnTheArc();
    EXPECT_EQ(Quads(), bentNew);
    const std::uint64_t again = Versions();
    Frames(5);
    EXPECT_EQ(Versions(), again);

    // Digits are all as wide: a new number keeps the box, and is bent all
    // the same.
    text->text = "1234";
    bend->isActive = false;
    Frames(1);
    flat = Quads();
    bend->isActive = true;
    Frames(1);
    text->text = "5678";
    Frames(1);
    EXPECT_FALSE(IsFlat());
    ExpectOnTheArc();
}

TEST_F(BendTextTest, SwitchedOffOrDisabledTheLineLiesFlat) {
    ASSERT_FALSE(IsFlat());
    bend->isActive = false;
    Frames(1);
    EXPECT_TRUE(IsFlat());
    bend->isActive = true;
    Frames(1);
    EXPECT_FALSE(IsFlat());

    bend->SetEnabled(false);
    EXPECT_TRUE(IsFlat());
    bend->SetEnabled(true);
    EXPECT_FALSE(IsFlat());
    ExpectOnTheArc();
}

}  // namespace
