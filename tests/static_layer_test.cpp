#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/StaticLayer.h"

using engine::StaticLayer;
using Use = StaticLayer::Use;

namespace {

// A floor, a box and a ball seen by one camera under one light: the view a
// renderer hands the layer each frame.
struct Fixture {
    int sources[4] = {};  // stand-ins for the renderables
    engine::MeshRef floor = engine::Mesh::Plane({10.0f, 10.0f});
    engine::MeshRef box = engine::Mesh::Box(glm::vec3(1.0f));
    engine::MeshRef ball = engine::Mesh::Sphere(0.5f, 8, 6);
    std::vector<engine::MaterialRef> materials;
    engine::CameraView view;
    glm::ivec2 size{540, 960};
    engine::RenderQuality quality;
    StaticLayer layer;

    Fixture() {
        view.view = glm::lookAt(glm::vec3(0, 2, -6), glm::vec3(0), glm::vec3(0, 1, 0));
        view.projection = glm::perspective(1.0f, 0.5625f, 0.3f, 100.0f);
        view.light = engine::LightData{};
        view.light->shadows = true;
        const engine::MeshRef meshes[3] = {floor, box, ball};
        for (int i = 0; i < 3; ++i) {
            materials.push_back(std::make_shared<engine::Material>());
            engine::DrawItem draw;
            draw.localToWorld = glm::translate(glm::mat4(1.0f), glm::vec3(i, 0, 0));
            draw.mesh = meshes[i].get();
            draw.material = materials.back().get();
            draw.source = &sources[i];
            view.draws.push_back(draw);
        }
    }
    Use Frame() { return layer.Update(view, size, quality); }
    // Frames until the draws have settled and the picture is built and in use.
    void Settle() {
        for (int i = 0; i < StaticLayer::kSettleFrames + 2; ++i)
            if (Frame() == Use::Rebuild) layer.Built();
        ASSERT_EQ(Frame(), Use::Reuse);
    }
    bool Moving(std::uint32_t i) const {
        return std::ranges::find(layer.moving(), i) != layer.moving().end();
    }
    bool StillCaster(std::uint32_t i) const {
        return std::ranges::find(layer.stillCasters(), i) != layer.stillCasters().end();
    }
};

TEST(StaticLayer, KeepsThePictureOnlyOnceTheViewAndItsDrawsHoldStill) {
    Fixture f;
    // A first frame of a view has nothing settled to keep.
    EXPECT_EQ(f.Frame(), Use::Plain);
    for (int i = 1; i < StaticLayer::kSettleFrames; ++i) EXPECT_EQ(f.Frame(), Use::Plain) << i;
    EXPECT_EQ(f.Frame(), Use::Rebuild);
    EXPECT_EQ(f.layer.still().size(), 3u);
    // Until the renderer has drawn it there is nothing to reuse.
    EXPECT_EQ(f.Frame(), Use::Rebuild);
    f.layer.Built();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Frame(), Use::Reuse);
    EXPECT_TRUE(f.layer.moving().empty());
    f.layer.Forget();
    EXPECT_EQ(f.Frame(), Use::Rebuild);

    // Draws that change by nature (no source), blended ones and ones showing
    // what a camera draws are never kept.
    Fixture g;
    g.view.draws[0].source = nullptr;
    g.materials[1]->blend = engine::BlendMode::Alpha;
    g.Settle();
    EXPECT_EQ(g.layer.still(), std::vector<std::uint32_t>{2});
    EXPECT_TRUE(g.Moving(0) && g.Moving(1));
    g.materials[2]->texture = std::make_shared<engine::Texture>();
    g.materials[2]->texture->framebuffer = 3;
    for (int i = 0; i < StaticLayer::kSettleFrames + 2; ++i) EXPECT_EQ(g.Frame(), Use::Plain);
    EXPECT_TRUE(g.Moving(2));
}

// Every change to what the picture shows must stop its reuse at once: a
// stale picture is a visible fault.
TEST(StaticLayer, AnyChangeToTheViewOrAStillDrawStopsTheReuse) {
    struct Case {
        std::string name;
        std::function<void(Fixture&)> change;
        bool wholeView;            // the view changed: drawn plainly until it holds still
        int moves = -1;            // the draw that now moves (-1: none)
        bool keepsShadow = false;  // its shadow stays kept: only its colours change
    };
    const std::vector<Case> cases = {
        {"camera moves", [](Fixture& f) { f.view.view[3].x += 0.01f; }, true},
        {"camera zooms", [](Fixture& f) { f.view.projection[0][0] *= 1.01f; }, true},
        {"viewport", [](Fixture& f) { f.view.rect.z = 0.5f; }, true},
        {"clear colour", [](Fixture& f) { f.view.clearColor.r += 0.1f; }, true},
        {"window size", [](Fixture& f) { f.size.x += 1; }, true},
        {"light turns",
         [](Fixture& f) {
             f.view.light->direction = {0.1f, -1.0f, 0.0f};
         },
         true},
        {"light dims", [](Fixture& f) { f.view.light->color *= 0.5f; }, true},
        {"light goes", [](Fixture& f) { f.view.light.reset(); }, true},
        {"shadow quality", [](Fixture& f) { f.quality.shadows = engine::ShadowQuality::Low; },
         true},
        {"resolution", [](Fixture& f) { f.quality.resolutionScale = 0.5f; }, true},
        {"object moves", [](Fixture& f) { f.view.draws[1].localToWorld[3].y += 0.01f; }, false, 1},
        {"object removed", [](Fixture& f) { f.view.draws.erase(f.view.draws.begin() + 1); }, false},
        {"object switched off then another in its place",
         [](Fixture& f) { f.view.draws[1].source = &f.sources[3]; }, false, 1},
        {"mesh edited", [](Fixture& f) { f.box->MarkChanged(); }, false, 1},
        {"mesh swapped", [](Fixture& f) { f.view.draws[1].mesh = f.ball.get(); }, false, 1},
        {"casts no more", [](Fixture& f) { f.view.draws[1].castShadows = false; }, false, 1},
        {"index run", [](Fixture& f) { f.view.draws[1].indexCount = 6; }, false, 1},
        {"material swapped",
         [](Fixture& f) {
             f.materials.push_back(std::make_shared<engine::Material>());
             f.view.draws[1].material = f.materials.back().get();
         },
         false, 1},
        {"turns see-through", [](Fixture& f) { f.materials[1]->blend = engine::BlendMode::Alpha; },
         false, 1},
        {"dissolves",
         [](Fixture& f) {
             f.materials[1]->shader = engine::MaterialShader::LitDissolve;
             f.materials[1]->SetFloat(engine::Material::kDissolveValue, 0.5f);
         },
         false, 1},
        {"colour", [](Fixture& f) { f.materials[1]->baseColor.g = 0.5f; }, false, 1, true},
        {"float property", [](Fixture& f) { f.materials[1]->SetFloat("_Glow", 1.0f); }, false, 1,
         true},
        {"texture scrolls",
         [](Fixture& f) {
             f.materials[1]->SetTextureOffset(engine::Material::kMainTex, {0.1f, 0.0f});
         },
         false, 1, true},
        {"texture swapped",
         [](Fixture& f) {
             f.materials[1]->texture = std::make_shared<engine::Texture>();
             f.materials[1]->texture->id = 7;
         },
         false, 1, true},
        {"smoothness", [](Fixture& f) { f.materials[1]->smoothness = 0.9f; }, false, 1, true},
        {"two-sided", [](Fixture& f) { f.materials[1]->doubleSided = true; }, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Settle();
        c.change(f);
        const Use use = f.Frame();
        if (c.wholeView) {
            EXPECT_EQ(use, Use::Plain);
            EXPECT_EQ(f.Frame(), Use::Rebuild);  // held still for a frame
            continue;
        }
        EXPECT_EQ(use, Use::Rebuild);
        if (c.moves >= 0) {
            EXPECT_TRUE(f.Moving(static_cast<std::uint32_t>(c.moves)));
            EXPECT_EQ(f.StillCaster(static_cast<std::uint32_t>(c.moves)), c.keepsShadow);
        }
        f.layer.Built();
        EXPECT_EQ(f.Frame(), Use::Reuse);
    }
}

// A change that comes and goes between drawn frames leaves the same picture;
// a draw that keeps moving never joins the kept set, and one that comes to
// rest joins it once, after settling.
TEST(StaticLayer, MovingDrawsStayOutUntilTheySettle) {
    Fixture f;
    f.Settle();
    const glm::mat4 rest = f.view.draws[2].localToWorld;
    for (int i = 0; i < 3 * StaticLayer::kSettleFrames; ++i) {
        f.view.draws[2].localToWorld[3].y = 0.01f * static_cast<float>(i + 1);
        const Use use = f.Frame();
        if (use == Use::Rebuild) f.layer.Built();
        EXPECT_EQ(use, i == 0 ? Use::Rebuild : Use::Reuse) << i;
        EXPECT_TRUE(f.Moving(2));
    }
    f.view.draws[2].localToWorld = rest;
    int rebuilds = 0;
    for (int i = 0; i < 2 * StaticLayer::kSettleFrames; ++i)
        if (f.Frame() == Use::Rebuild) {
            ++rebuilds;
            f.layer.Built();
        }
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(f.Moving(2));

    // A new object is drawn over the picture until it settles, then kept.
    engine::DrawItem added = f.view.draws[1];
    added.source = &f.sources[3];
    added.localToWorld[3].z = 2.0f;
    f.view.draws.push_back(added);
    EXPECT_EQ(f.Frame(), Use::Reuse);
    EXPECT_TRUE(f.Moving(3));
}

// The match's lens widens by a tenth of the way left each frame. Its last
// hundred steps move nothing by a visible part of a pixel: the picture is
// built once they are that small and kept to the end, drawn through its own
// lens. A camera that moves by a hair, or a zoom that is seen, still draws
// plainly.
TEST(StaticLayer, AZoomEasingToRestKeepsThePictureOnceItsStepsCannotBeSeen) {
    Fixture f;
    float fov = 60.0f;
    const auto lens = [&f](float degrees) {
        f.view.projection = glm::perspective(glm::radians(degrees), 0.5625f, 0.3f, 100.0f);
    };
    lens(fov);
    f.Settle();
    int plain = 0, rebuilds = 0, firstReuse = -1;
    glm::mat4 built(1.0f);
    for (int frame = 0; frame < 160; ++frame) {
        fov += (80.0f - fov) * 0.1f;
        lens(fov);
        const Use use = f.Frame();
        if (use == Use::Plain) ++plain;
        if (use == Use::Rebuild) {
            ++rebuilds;
            f.layer.Built();
            built = f.view.projection;
        }
        if (use == Use::Reuse) {
            if (firstReuse < 0) firstReuse = frame;
            EXPECT_EQ(f.layer.keptProjection(), built) << frame;
        } else {
            EXPECT_LT(firstReuse, 0) << "back to " << static_cast<int>(use) << " at " << frame;
        }
    }
    EXPECT_EQ(rebuilds, 1);
    // The screen's edge moves about a pixel a frame near the 50th step.
    EXPECT_GT(plain, 40);
    EXPECT_GT(firstReuse, 40);
    EXPECT_LT(firstReuse, 70);
    EXPECT_NE(fov, 80.0f);  // the ease is still creeping at the end

    struct Case {
        std::string name;
        std::function<void(Fixture&)> change;
        Use use;
    };
    const std::vector<Case> cases = {
        {"zoom of a tenth of a pixel", [](Fixture& f) { f.view.projection[1][1] *= 1.0002f; },
         Use::Reuse},
        {"zoom of a pixel", [](Fixture& f) { f.view.projection[1][1] *= 1.002f; }, Use::Plain},
        {"wider only", [](Fixture& f) { f.view.projection[0][0] *= 1.0003f; }, Use::Reuse},
        {"camera moves a hair", [](Fixture& f) { f.view.view[3].x += 1e-5f; }, Use::Plain},
        {"lens turns inside out", [](Fixture& f) { f.view.projection[1][1] *= -1.0f; }, Use::Plain},
        {"lens shifts", [](Fixture& f) { f.view.projection[2][0] += 1e-4f; }, Use::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture g;
        g.Settle();
        const glm::mat4 kept = g.view.projection;
        c.change(g);
        EXPECT_EQ(g.Frame(), c.use);
        if (c.use == Use::Reuse) {
            EXPECT_EQ(g.layer.keptProjection(), kept);
        }
    }
}

}  // namespace
