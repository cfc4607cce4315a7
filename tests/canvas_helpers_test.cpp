// The canvas helpers: how a screen's shape sets the reference layout, and
// where points of the 3D view and of the screen land on a canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/CanvasPositioningExtensions.h"
#include "game/presentation/CanvasReferenceScaler.h"
#include "tests/world_fixture.h"

namespace {

using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;

class CanvasHelpersTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
        engine::EventSystem::Install();
    }
    void TearDown() override {
        engine::Input::screenSize = {1080.0f, 1920.0f};
        WorldTest::TearDown();
    }
    // A canvas laid out on a screen of the given size.
    static Canvas* MakeCanvas(glm::vec2 screen, glm::vec2 reference = {1080, 1920}) {
        engine::Input::screenSize = screen;
        GameObject* o = engine::CreateUIObject("Canvas");
        auto* canvas = o->AddComponent<Canvas>();
        o->AddComponent<CanvasScaler>()->referenceResolution = reference;
        engine::EventSystem::LayoutAll();
        return canvas;
    }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The reference starts square so a stretched height shows. 1080x1920 is a
// ratio of 1.7778, just above the bound: it stretches.
TEST_F(CanvasHelpersTest, TallScreensStretchTheReferenceHeightOthersMatchHeight) {
    struct Case {
        glm::vec2 screen;
        glm::vec2 reference;
        float match;
    };
    for (const Case& c : {
             Case{{1080, 1920}, {1000, 1000.0f * 1920 / 1080}, 0.5f},
             Case{{540, 960}, {1000, 1000.0f * 960 / 540}, 0.5f},
             Case{{1080, 2400}, {1000, 1000.0f * 2400 / 1080}, 0.5f},
             Case{{1080, 1800}, {1000, 1000}, 1.0f},
             Case{{1536, 2048}, {1000, 1000}, 1.0f},
             Case{{1920, 1080}, {1000, 1000}, 1.0f},
         }) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        Canvas* canvas = MakeCanvas(c.screen, {1000, 1000});
        auto* scaler = canvas->GetComponent<CanvasScaler>();
        auto* fit = canvas->gameObject()->AddComponent<CanvasReferenceScaler>();
        Frames(1);
        EXPECT_NEAR(fit->GetScreenReferenceResolution().x, c.reference.x, 0.01f);
        EXPECT_NEAR(fit->GetScreenReferenceResolution().y, c.reference.y, 0.01f);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        engine::World::Destroy(canvas->gameObject());
        Frames(1);
    }
}

// The whole layout stays on screen: a stretched reference fills a tall
// screen edge to edge, a matched height fits a tablet top to bottom.
TEST_F(CanvasHelpersTest, TheCanvasCoversTheScreenAtEveryShape) {
    for (glm::vec2 screen : {glm::vec2{540, 960}, glm::vec2{1080, 2400}, glm::vec2{1080, 1920},
                             glm::vec2{1536, 2048}}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        Canvas* canvas = MakeCanvas(screen);
        canvas->gameObject()->AddComponent<CanvasReferenceScaler>();
        Frames(1);
        engine::EventSystem::LayoutAll();
        const glm::vec2 size = engine::RectOf(canvas->gameObject())->sizeDelta;
        EXPECT_NEAR(size.x * canvas->scaleFactor, screen.x, 0.5f);
        EXPECT_NEAR(size.y * canvas->scaleFactor, screen.y, 0.5f);
        // The layout is never narrower than it was made for.
        EXPECT_GE(size.x, 1079.5f);
        EXPECT_GE(size.y, 1919.5f);
        engine::World::Destroy(canvas->gameObject());
        Frames(1);
    }
}

TEST_F(CanvasHelpersTest, ScreenAndViewportPointsLandRelativeToTheCanvasCentre) {
    Canvas* canvas = MakeCanvas({540, 960});  // the canvas is 1080x1920 units
    using C = CanvasPositioningExtensions;
    ExpectNear(C::ScreenToCanvasPosition(canvas, {270, 480, 0}), {0, 0, 0});
    ExpectNear(C::ScreenToCanvasPosition(canvas, {0, 0, 0}), {-540, -960, 0});
    ExpectNear(C::ScreenToCanvasPosition(canvas, {540, 960, 0}), {540, 960, 0});
    ExpectNear(C::ViewportToCanvasPosition(canvas, {0.25f, 1.0f, 7.0f}), {-270, 960, 0});
}

class WorldToCanvasTest : public CanvasHelpersTest {
protected:
    // A camera 10 units behind the origin, looking at it along +Z.
    static engine::Camera* MakeCamera(const char* name, float depth = 0.0f) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition({0, 0, -10});
        auto* camera = o->AddComponent<engine::Camera>();
        camera->depth = depth;
        return camera;
    }
};

TEST_F(WorldToCanvasTest, WorldPointsFollowTheCameraView) {
    Canvas* canvas = MakeCanvas({540, 960});
    engine::Camera* camera = MakeCamera("camera");
    const float top = 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    const float right = top * 540.0f / 960.0f;
    using C = CanvasPositioningExtensions;
    ExpectNear(C::WorldToCanvasPosition(canvas, {0, 0, 0}, camera), {0, 0, 0});
    ExpectNear(C::WorldToCanvasPosition(canvas, {0, top, 0}, camera), {0, 960, 0}, 0.5f);
    ExpectNear(C::WorldToCanvasPosition(canvas, {right, 0, 0}, camera), {540, 0, 0}, 0.5f);
    ExpectNear(C::WorldToViewportPoint(*camera, {0, 0, 5}), {0.5f, 0.5f, 15.0f});

    // A camera drawing to the right half of the screen: its centre is three
    // quarters across once its viewport rectangle is taken into account.
    camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    ExpectNear(C::WorldToCanvasPosition(canvas, {0, 0, 0}, camera, false), {0, 0, 0});
    ExpectNear(C::WorldToCanvasPosition(canvas, {0, 0, 0}, camera, true), {270, 0, 0});
}

// A tall phone's view is as wide as a 16:9 one's: what stands at the side
// of a 1080x1920 view stands at the side of a 1080x2400 one, higher up
// screens only see more above and below.
TEST_F(WorldToCanvasTest, ATallScreenSeesAsWideAsSixteenByNine) {
    engine::Camera* camera = MakeCamera("camera");
    camera->narrowestAspect = 9.0f / 16.0f;
    const float right = 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f)) * 9.0f / 16.0f;
    using C = CanvasPositioningExtensions;
    for (glm::vec2 screen : {glm::vec2{1080, 1920}, glm::vec2{1080, 2400}}) {
        SCOPED_TRACE(screen.y);
        engine::Input::screenSize = screen;
        EXPECT_NEAR(C::WorldToViewportPoint(*camera, {right, 0, 0}).x, 1.0f, 1e-4f);
    }
    EXPECT_GT(camera->VerticalFieldOfView(1080.0f / 2400.0f), camera->fieldOfView);
    // Wider screens keep the field they were given.
    EXPECT_EQ(camera->VerticalFieldOfView(1536.0f / 2048.0f), camera->fieldOfView);
}

// Without a camera the main one is used: the screen camera drawn first,
// never one that draws into a texture.
TEST_F(WorldToCanvasTest, WithoutACameraTheMainCameraIsUsed) {
    Canvas* canvas = MakeCanvas({540, 960});
    using C = CanvasPositioningExtensions;
    ExpectNear(C::WorldToCanvasPosition(canvas, {1, 1, 0}), {0, 0, 0});  // no camera at all

    engine::Camera* texture = MakeCamera("popup", -5.0f);
    texture->targetTexture = std::make_shared<engine::RenderTexture>(64, 64);
    texture->transform()->SetPosition({3, 0, -10});
    engine::Camera* back = MakeCamera("back", 2.0f);
    back->transform()->SetPosition({-3, 0, -10});
    engine::Camera* main = MakeCamera("main", 1.0f);
    main->transform()->SetPosition({1, 0, -10});
    EXPECT_EQ(engine::Camera::main(), main);
    // The origin lies left of the main camera's centre line.
    const glm::vec3 seen = C::WorldToCanvasPosition(canvas, {0, 0, 0});
    ExpectNear(seen, C::WorldToCanvasPosition(canvas, {0, 0, 0}, main));
    EXPECT_LT(seen.x, -10.0f);
}

}  // namespace
