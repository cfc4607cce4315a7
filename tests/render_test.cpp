#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AppState.h"
#include "engine/platform/Application.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Scene3D.h"
#include "engine/render/StaticLayer.h"
#include "engine/time/Time.h"
#include "tests/sdl_events.h"
#include "tests/world_fixture.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Log;
using engine::RenderPipeline;
using engine::TextureSampling;
using engine::UIBatch;
using engine::UIVertex;

namespace {

// A fresh directory for one test's pictures.
class ShotDir {
public:
    ShotDir() {
        std::string pattern = (fs::temp_directory_path() / "idletrainer-render-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ShotDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool Contains(glm::ivec2 p) const {
        return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
    }
    // (x, y) from the top left, as in the file.
    glm::ivec3 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

Image Load(const fs::path& file) {
    Image image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels,
                          pixels + static_cast<std::size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

// Two triangles covering a rectangle given in framebuffer pixels (origin
// bottom left).
UIBatch Quad(glm::vec2 lo, glm::vec2 hi, glm::vec4 color, engine::TextureRef texture = nullptr) {
    UIBatch batch;
    batch.texture = std::move(texture);
    const UIVertex a{lo, {0, 1}, color}, b{{hi.x, lo.y}, {1, 1}, color}, c{hi, {1, 0}, color},
        d{{lo.x, hi.y}, {0, 0}, color};
    batch.vertices = {a, b, c, a, c, d};
    return batch;
}

// Where a world point lands in the picture, from the top left.
glm::ivec2 PixelOf(const engine::Camera& camera, glm::vec3 world, int width, int height) {
    const glm::mat4 toClip =
        camera.ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height)) *
        camera.worldToCameraMatrix();
    const glm::vec4 clip = toClip * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(width)),
            static_cast<int>((0.5f - ndc.y * 0.5f) * static_cast<float>(height))};
}

bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

int Brightness(glm::ivec3 c) {
    return c.x + c.y + c.z;
}

// ---- without a window ------------------------------------------------------

class ScreenshotRequestTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RenderPipeline::Install();
    }
    void TearDown() override {
        RenderPipeline::Uninstall();
        WorldTest::TearDown();
    }
};

// The shot is due on the first frame at or past its time, even when the
// summed 1/60 s steps fall a hair short; without pixels to read it is
// reported as not written instead of waiting for ever.
TEST_F(ScreenshotRequestTest, DueOnTheFrameItsTimeIsReachedAndFailsLoudlyWithoutPixels) {
    RenderPipeline::RequestScreenshot("never.png", 3.0 / 60.0);
    Frames(2);
    EXPECT_TRUE(RenderPipeline::ScreenshotPending());
    EXPECT_FALSE(Log::Contains("never.png"));
    Frames(1);
    EXPECT_FALSE(RenderPipeline::ScreenshotPending());
    EXPECT_TRUE(Log::Contains("screenshot never.png not written: this run draws no pixels"));
    EXPECT_FALSE(fs::exists("never.png"));
}

TEST_F(ScreenshotRequestTest, RunLastsUntilAShotAskedForAfterItsEnd) {
    RenderPipeline::RequestScreenshot("late.png", 0.5);
    engine::AppRun run;
    run.seconds = 0.25;
    EXPECT_EQ(engine::Application::Run(run), 0);
    EXPECT_FALSE(RenderPipeline::ScreenshotPending());
    EXPECT_NEAR(engine::Time::unscaledTime, 0.5, 1.0 / 60.0);
}

// Images decoded ahead give the same textures as reading them then; a file
// that does not decode is still reported, and one read twice reads again.
class ImagePrefetch : public WorldTest {};

TEST_F(ImagePrefetch, LoadsWhatTheFilesHoldAndReportsWhatFails) {
    ShotDir dir;
    const std::vector<std::uint8_t> pixels(3 * 2 * 4, 200);
    ASSERT_TRUE(stbi_write_png((dir / "wide.png").c_str(), 3, 2, 4, pixels.data(), 3 * 4));
    ASSERT_TRUE(stbi_write_png((dir / "tall.png").c_str(), 1, 5, 4, pixels.data(), 4));
    { std::ofstream(dir / "broken.png") << "not a picture"; }
    engine::Renderer::PrefetchFolder(dir / "");
    engine::Renderer& renderer = engine::Renderer::Current();
    for (int read = 0; read < 2; ++read) {
        const engine::TextureRef wide = renderer.LoadTexture(dir / "wide.png");
        const engine::TextureRef tall = renderer.LoadTexture(dir / "tall.png");
        ASSERT_TRUE(wide && tall);
        EXPECT_EQ(glm::ivec2(wide->width, wide->height), glm::ivec2(3, 2));
        EXPECT_EQ(glm::ivec2(tall->width, tall->height), glm::ivec2(1, 5));
        EXPECT_EQ(wide->name, "wide");
    }
    EXPECT_EQ(renderer.LoadTexture(dir / "broken.png"), nullptr);
    EXPECT_TRUE(Log::Contains("cannot load image " + (dir / "broken.png").string() +
                              ": unknown image type"));
}

// ---- offscreen window ------------------------------------------------------

class RenderTest : public WorldTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::WindowOptions options;
        options.headless = true;
        options.preferGLES = GetParam();
        if (!engine::Window::Open(options))
            GTEST_SKIP() << "no offscreen OpenGL here (SDL offscreen driver with Mesa EGL)";
        if (GetParam() && !engine::Window::isGLES()) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        RenderPipeline::Install();
    }
    void TearDown() override {
        RenderPipeline::Uninstall();
        engine::Window::Close();
        WorldTest::TearDown();
    }

    // A grey floor, an orange box in the middle and a blue ball to the
    // right, lit from the upper left so the box's shadow falls to the right.
    engine::Camera* BuildScene() {
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->transform()->localPosition = {0.0f, 2.0f, -6.0f};
        cameraObject->transform()->LookAt({0.0f, 0.5f, 0.0f});
        engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
        camera->clearColor = kSky;

        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetLocalEulerAngles({45.0f, 90.0f, 0.0f});
        sun->AddComponent<engine::Light>()->shadowStrength = 0.6f;

        auto material = [](glm::vec4 color) {
            auto m = std::make_shared<engine::Material>();
            m->baseColor = color;
            return m;
        };
        // Mirrored, as imported props often are: it must still face up.
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->localScale = {-1.0f, 1.0f, 1.0f};
        floor->AddComponent<engine::MeshRenderer>(engine::Mesh::Plane({12.0f, 12.0f}),
                                                  material({0.7f, 0.7f, 0.7f, 1.0f}));
        GameObject* box = GameObject::Create("Box");
        box->transform()->localPosition = {0.0f, 0.5f, 0.0f};
        box->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(glm::vec3(1.0f)),
                                                material({1.0f, 0.5f, 0.1f, 1.0f}));
        GameObject* marker = GameObject::Create("Marker");
        marker->transform()->localPosition = {0.7f, 0.25f, -3.5f};
        marker->AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(0.25f),
                                                   material({0.1f, 0.3f, 1.0f, 1.0f}));
        return camera;
    }

    static constexpr glm::vec4 kSky{0.2f, 0.4f, 0.8f, 1.0f};
};

// What a person would see: the interface on top of the lit scene, colours
// exact where they are solid and straight alpha where they are not.
TEST_P(RenderTest, InterfaceOverLitSceneWithShadow) {
    const engine::Camera* camera = BuildScene();
    const std::uint8_t green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255,
                                       0, 255, 0, 255, 0, 255, 0, 255};
    engine::TextureRef texture = engine::Renderer::Current().CreateTexture(2, 2, green, "green");
    RenderPipeline::SetUISource([texture](std::vector<UIBatch>& batches) {
        batches.push_back(Quad({20, 30}, {120, 90}, {1, 0, 0, 1}));
        batches.push_back(Quad({140, 30}, {240, 90}, {0, 0, 0, 1}));
        batches.push_back(Quad({140, 30}, {240, 90}, {1, 1, 1, 0.5f}));
        batches.push_back(Quad({260, 30}, {360, 90}, {1, 1, 1, 1}, texture));
    });
    ShotDir dir;
    const fs::path file = dir / "frame.png";
    RenderPipeline::RequestScreenshot(file, 0.0);
    Frames(1);
    ASSERT_TRUE(Log::Contains("screenshot written: " + file.string()));

    const Image image = Load(file);
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    const int h = image.height;
    EXPECT_EQ(image.At(70, h - 60), glm::ivec3(255, 0, 0));
    EXPECT_TRUE(Near(image.At(190, h - 60), glm::ivec3(128, 128, 128), 2))
        << image.At(190, h - 60).x;
    EXPECT_EQ(image.At(310, h - 60), glm::ivec3(0, 255, 0));

    const glm::ivec3 sky(51, 102, 204);
    EXPECT_TRUE(Near(image.At(270, 5), sky, 1));
    const glm::ivec2 boxPixel = PixelOf(*camera, {0.0f, 0.5f, -0.5f}, image.width, h);
    ASSERT_TRUE(image.Contains(boxPixel));
    const glm::ivec3 box = image.At(boxPixel.x, boxPixel.y);
    EXPECT_FALSE(Near(box, sky, 10));
    EXPECT_GT(box.x, box.y);
    EXPECT_GT(box.y, box.z);

    const glm::ivec2 markerPixel = PixelOf(*camera, {0.7f, 0.25f, -3.5f}, image.width, h);
    ASSERT_TRUE(image.Contains(markerPixel));
    EXPECT_GT(markerPixel.x, image.width / 2);  // +X shows on the right
    const glm::ivec3 marker = image.At(markerPixel.x, markerPixel.y);
    EXPECT_GT(marker.z, marker.x);

    // The floor beside the box: in its shadow on the right, lit on the left.
    const glm::ivec2 shadowPixel = PixelOf(*camera, {1.2f, 0.0f, 0.0f}, image.width, h);
    const glm::ivec2 litPixel = PixelOf(*camera, {-1.2f, 0.0f, 0.0f}, image.width, h);
    ASSERT_TRUE(image.Contains(shadowPixel) && image.Contains(litPixel));
    const glm::ivec3 shadowed = image.At(shadowPixel.x, shadowPixel.y);
    const glm::ivec3 lit = image.At(litPixel.x, litPixel.y);
    EXPECT_FALSE(Near(lit, sky, 10));
    EXPECT_LT(Brightness(shadowed) * 10, Brightness(lit) * 8)
        << "shadowed " << Brightness(shadowed) << " lit " << Brightness(lit);
}

// An interface that hides the whole screen leaves the scene undrawn: once a
// camera's first frames (which build what its scene takes) are behind it, the
// frame draws only the interface's triangles, and the scene of a camera only
// while its picture is shown over the cover. The screen's scene holds still:
// in its first frames it settles unseen (see the next test).
TEST_P(RenderTest, AnInterfaceOverTheWholeScreenLeavesTheSceneUndrawn) {
    engine::Camera* main = BuildScene();
    GameObject* pictureCamera = GameObject::Create("PictureCamera");
    pictureCamera->transform()->localPosition = main->transform()->localPosition;
    pictureCamera->transform()->localRotation = main->transform()->localRotation;
    auto picture = std::make_shared<engine::RenderTexture>(64, 64, "picture");
    pictureCamera->AddComponent<engine::Camera>()->targetTexture = picture;
    // The triangles a frame draws with the cover's batch marked or not.
    const auto drawn = [&](bool covers, bool showsPicture) {
        RenderPipeline::SetUISource([&](std::vector<UIBatch>& batches) {
            batches.push_back(Quad({0, 0}, {540, 960}, {0.1f, 0.1f, 0.2f, 1}));
            batches.back().coversScreen = covers;
            if (showsPicture)
                batches.push_back(Quad({10, 10}, {100, 100}, {1, 1, 1, 1}, picture->texture()));
        });
        Frames(1);
        return engine::Renderer::Current().lastFrameStats().triangles;
    };
    const long long first = drawn(true, false) - 2;  // the picture camera's scene
    EXPECT_GT(first, 1000);
    for (int i = 1; i < RenderPipeline::kWarmFrames; ++i) drawn(true, false);
    EXPECT_EQ(drawn(true, false), 2);
    const long long pictureOnly = drawn(true, true) - 4;
    EXPECT_EQ(pictureOnly, first);
    // The screen's scene again, turned a little so that it is drawn in full
    // rather than from the picture it kept from before the cover.
    main->transform()->localPosition.x += 0.1f;
    EXPECT_GT(drawn(false, true) - 4, pictureOnly + first / 4);
}

// Under a cover a camera's first frames build what its scene takes. A scene
// that holds still settles unseen and is drawn once, into its kept picture,
// so only the programs of kept frames are built; under a moving camera it is
// drawn plainly, from its second frame on (a cut to a new view is one move).
TEST_P(RenderTest, UnderACoverAStillSceneIsDrawnOnlyIntoItsKeptPicture) {
    engine::Camera* camera = BuildScene();
    engine::RenderQuality quality;
    quality.msaaSamples = 0;
    engine::Renderer::Current().SetQuality(quality);
    bool covered = true;
    RenderPipeline::SetUISource([&covered](std::vector<UIBatch>& batches) {
        if (!covered) return;
        batches.push_back(Quad({0, 0}, {4096, 4096}, {0.1f, 0.1f, 0.2f, 1}));
        batches.back().coversScreen = true;
    });
    const auto triangles = [] {
        Frames(1);
        return engine::Renderer::Current().lastFrameStats().triangles - 2;
    };
    const int settle = engine::StaticLayer::kSettleFrames;
    for (int frame = 1; frame <= settle; ++frame) EXPECT_EQ(triangles(), 0) << frame;
    EXPECT_GT(triangles(), 1000);  // the still set, into the picture
    for (int frame = settle + 2; frame <= RenderPipeline::kWarmFrames; ++frame)
        EXPECT_EQ(triangles(), 0) << frame;
    covered = false;
    Frames(1);
    EXPECT_EQ(engine::Renderer::Current().lastFrameStats().triangles, 0);  // the kept picture

    // Another camera, moving from its first frame on, under a cover.
    camera->SetEnabled(false);
    GameObject* other = GameObject::Create("MovingCamera");
    other->transform()->localPosition = {1.0f, 2.0f, -6.0f};
    other->transform()->LookAt({0.0f, 0.5f, 0.0f});
    other->AddComponent<engine::Camera>()->clearColor = kSky;
    covered = true;
    for (int frame = 1; frame <= RenderPipeline::kWarmFrames; ++frame) {
        other->transform()->localPosition.x += 0.05f;
        if (frame == 1)
            EXPECT_EQ(triangles(), 0);  // a cut to another view
        else
            EXPECT_GT(triangles(), 1000) << frame;
    }
}

// A texture given a picture of another size shows that picture, however it
// is sampled.
TEST_P(RenderTest, UpdatedTextureShowsItsNewPictureAtItsNewSize) {
    const std::vector<std::uint8_t> green = {0, 255, 0, 255, 0, 255, 0, 255,
                                             0, 255, 0, 255, 0, 255, 0, 255};
    std::vector<std::uint8_t> red(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    const TextureSampling samplings[] = {TextureSampling::Mipmapped, TextureSampling::Exact,
                                         TextureSampling::Atlas};
    std::vector<engine::TextureRef> textures;
    for (TextureSampling sampling : samplings) {
        textures.push_back(
            engine::Renderer::Current().CreateTexture(2, 2, green.data(), "swapped", sampling));
        engine::Renderer::Current().UpdateTexture(*textures.back(), 4, 4, red.data());
        EXPECT_EQ(textures.back()->width, 4);
    }
    RenderPipeline::SetUISource([textures](std::vector<UIBatch>& batches) {
        for (std::size_t i = 0; i < textures.size(); ++i) {
            const float x = 20.0f + 120.0f * static_cast<float>(i);
            batches.push_back(Quad({x, 30}, {x + 100, 90}, {1, 1, 1, 1}, textures[i]));
        }
    });
    ShotDir dir;
    const fs::path file = dir / "frame.png";
    RenderPipeline::RequestScreenshot(file, 0.0);
    Frames(1);
    const Image image = Load(file);
    ASSERT_EQ(image.height, 960);
    for (std::size_t i = 0; i < textures.size(); ++i)
        EXPECT_EQ(image.At(70 + 120 * static_cast<int>(i), image.height - 60),
                  glm::ivec3(255, 0, 0))
            << "sampling " << i;
}

// Every quality a player can pick draws the same picture: the interface at
// full size over the scene, the box in place, its shadow unless shadows are
// off, also on the frames that reuse the shadow map. The frame's counts are
// there for --stats.
TEST_P(RenderTest, EveryQualityDrawsTheSameScene) {
    const engine::Camera* camera = BuildScene();
    RenderPipeline::SetUISource([](std::vector<UIBatch>& batches) {
        batches.push_back(Quad({20, 30}, {120, 90}, {1, 0, 0, 1}));
    });
    const struct {
        int msaa;
        engine::ShadowQuality shadows;
        float scale;
        // At most: the shadow map, the pass's own target, its resolve and
        // the window, each once.
        int passes;
    } cases[] = {
        {0, engine::ShadowQuality::High, 1.0f, 2}, {4, engine::ShadowQuality::High, 1.0f, 4},
        {0, engine::ShadowQuality::Low, 0.5f, 3},  {2, engine::ShadowQuality::Low, 0.75f, 4},
        {0, engine::ShadowQuality::Off, 1.0f, 1},
    };
    ShotDir dir;
    for (const auto& c : cases) {
        engine::RenderQuality quality;
        quality.msaaSamples = c.msaa;
        quality.shadows = c.shadows;
        quality.resolutionScale = c.scale;
        engine::Renderer::Current().SetQuality(quality);
        const std::string name = std::to_string(c.msaa) + "x, shadows " +
                                 std::to_string(static_cast<int>(c.shadows)) + ", scale " +
                                 std::to_string(c.scale);
        // The low shadows: three frames in a row, the later ones reusing the map.
        for (int frame = 0; frame < (c.shadows == engine::ShadowQuality::Low ? 3 : 1); ++frame) {
            const fs::path file = dir / "q.png";
            RenderPipeline::RequestScreenshot(file, engine::Time::unscaledTime);
            Frames(1);
            const Image image = Load(file);
            ASSERT_EQ(image.width, 540) << name;
            const int h = image.height;
            EXPECT_EQ(image.At(70, h - 60), glm::ivec3(255, 0, 0)) << name;
            const glm::ivec2 boxPixel = PixelOf(*camera, {0.0f, 0.5f, -0.5f}, image.width, h);
            const glm::ivec3 box = image.At(boxPixel.x, boxPixel.y);
            EXPECT_GT(box.x, box.z + 60) << name;
            const glm::ivec2 shadowPixel = PixelOf(*camera, {1.2f, 0.0f, 0.0f}, image.width, h);
            const glm::ivec2 litPixel = PixelOf(*camera, {-1.2f, 0.0f, 0.0f}, image.width, h);
            const int shadowed = Brightness(image.At(shadowPixel.x, shadowPixel.y));
            const int lit = Brightness(image.At(litPixel.x, litPixel.y));
            if (c.shadows == engine::ShadowQuality::Off) {
                EXPECT_NEAR(shadowed, lit, lit / 10) << name;
            } else {
                EXPECT_LT(shadowed * 10, lit * 8) << name << ", frame " << frame;
            }
            const engine::FrameStats& stats = engine::Renderer::Current().lastFrameStats();
            EXPECT_GE(stats.drawCalls, 4) << name;  // three props and the interface
            EXPECT_GT(stats.triangles, 12) << name;
            EXPECT_GT(stats.textureBytes, 0) << name;
            EXPECT_LE(stats.renderPasses, c.passes) << name;
        }
    }
}

// A figure's shadow is drawn from the level below the one it shows: the
// light's view draws the coarser level whole, the camera the drawn one.
TEST_P(RenderTest, AFigureCastsFromTheLevelBelowTheOneItShows) {
    BuildScene();
    const engine::MeshRef box = engine::Mesh::Box(glm::vec3(0.5f, 1.6f, 0.3f));
    auto full = std::make_shared<engine::SkinnedMesh>();
    full->positions = box->positions;
    full->normals = box->normals;
    full->indices = box->indices;
    full->MarkChanged();
    auto coarse = std::make_shared<engine::SkinnedMesh>();
    coarse->positions = {{-0.25f, -0.8f, 0.0f}, {0.25f, -0.8f, 0.0f}, {0.0f, 0.8f, 0.0f}};
    coarse->normals.assign(3, glm::vec3(0.0f, 0.0f, -1.0f));
    coarse->indices = {0, 2, 1};
    coarse->MarkChanged();
    GameObject* figure = GameObject::Create("Figure");
    figure->transform()->localPosition = {-1.5f, 0.8f, 0.0f};
    auto* renderer = figure->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->sharedMesh = full;
    // The triangles a frame draws with shadows and without: the difference
    // is what the light's view drew.
    const auto casterTriangles = [&]() {
        engine::RenderQuality quality;  // multisampled: the whole view every frame
        quality.shadows = engine::ShadowQuality::Off;
        engine::Renderer::Current().SetQuality(quality);
        Frames(2);
        const long long without = engine::Renderer::Current().lastFrameStats().triangles;
        quality.shadows = engine::ShadowQuality::High;
        engine::Renderer::Current().SetQuality(quality);
        Frames(2);
        return engine::Renderer::Current().lastFrameStats().triangles - without;
    };
    const long long alone = casterTriangles();
    full->detail.meshes = {coarse};
    full->detail.thresholds = {0.0f, 0.0f};  // the full mesh is always the one shown
    const long long withLevel = casterTriangles();
    EXPECT_EQ(renderer->detailLevel(), 0);
    EXPECT_EQ(alone - withLevel, 12 - 1);
}

// While the camera moves the low shadows still reuse their map, as long as
// the view takes in no more than the map covers: a narrowing lens keeps it,
// a widening one draws it anew every frame.
TEST_P(RenderTest, LowShadowsKeepTheirMapWhileTheLensNarrows) {
    engine::Camera* camera = BuildScene();
    // Near enough that the view, not the floor's edge, bounds the map.
    const std::vector<GameObject*> sun = engine::World::FindByPath("Sun");
    ASSERT_EQ(sun.size(), 1u);
    sun[0]->GetComponent<engine::Light>()->shadowDistance = 8.0f;
    engine::RenderQuality quality;
    quality.msaaSamples = 0;
    quality.shadows = engine::ShadowQuality::Low;
    engine::Renderer::Current().SetQuality(quality);
    Frames(2);
    ShotDir dir;
    const auto zoom = [&](float step) {
        int reused = 0;
        for (int frame = 0; frame < 2 * engine::kLowShadowFrames; ++frame) {
            camera->fieldOfView += step;
            RenderPipeline::RequestScreenshot(dir / "z.png", engine::Time::unscaledTime);
            Frames(1);
            if (engine::Renderer::Current().lastFrameStats().renderPasses == 1) ++reused;
            const Image image = Load(dir / "z.png");
            const glm::ivec2 shadowPixel = PixelOf(*camera, {1.2f, 0.0f, 0.0f}, image.width, 960);
            const glm::ivec2 litPixel = PixelOf(*camera, {-1.2f, 0.0f, 0.0f}, image.width, 960);
            EXPECT_LT(Brightness(image.At(shadowPixel.x, shadowPixel.y)) * 10,
                      Brightness(image.At(litPixel.x, litPixel.y)) * 8)
                << "step " << step << ", frame " << frame;
        }
        return reused;
    };
    EXPECT_EQ(zoom(-1.0f), 2 * (engine::kLowShadowFrames - 1));
    // Only its first step may lie within the map of a wider lens drawn a
    // frame or two before.
    EXPECT_LE(zoom(1.0f), 1);
}

// Drawn anew every frame, as a bent character is: never part of a kept
// picture.
class MovingProp : public engine::Renderable {
public:
    engine::MeshRef mesh = engine::Mesh::Box(glm::vec3(0.6f));
    engine::Material material;
    void CollectDraws(std::vector<engine::DrawItem>& out) const override {
        out.push_back({transform()->localToWorldMatrix(), mesh.get(), &material, castShadows});
    }
};

// Pixels that differ by more than `by` in a channel.
int Differing(const Image& a, const Image& b, int by) {
    int count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > by) {
                ++count;
                break;
            }
    return count;
}

// Once the scene holds still, the frame is its kept picture with the moving
// prop and its shadow drawn over it; that must look as a plain drawing of
// the same scene does, after the prop moves, after a still box moves and
// after its colour changes, at full size and scaled. A change of quality
// draws one frame plainly: the reference.
TEST_P(RenderTest, KeptPictureOfTheStillSceneLooksAsAPlainFrame) {
    engine::Camera* camera = BuildScene();
    GameObject* prop = GameObject::Create("Prop");
    prop->transform()->localPosition = {-1.6f, 1.0f, -0.8f};
    prop->AddComponent<MovingProp>()->material.baseColor = {0.2f, 0.8f, 0.3f, 1.0f};
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->localPosition = {1.5f, 0.4f, -1.5f};
    crate->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(glm::vec3(0.8f)),
                                              std::make_shared<engine::Material>());
    ShotDir dir;
    const auto shot = [&dir]() {
        RenderPipeline::RequestScreenshot(dir / "k.png", engine::Time::unscaledTime);
        Frames(1);
        return Load(dir / "k.png");
    };
    engine::RenderQuality quality;
    quality.msaaSamples = 0;
    const auto plain = [&]() {
        quality.frameCap = quality.frameCap == 60 ? 30 : 60;
        engine::Renderer::Current().SetQuality(quality);
        return shot();
    };
    engine::Renderer::Current().SetQuality(quality);
    Frames(engine::StaticLayer::kSettleFrames + 2);

    const auto expectSame = [](const Image& kept, const Image& reference, const char* what) {
        ASSERT_EQ(kept.rgba.size(), reference.rgba.size()) << what;
        // The kept picture's shadow map is fitted with room for the moving
        // draws, so shadow edges may fall a texel apart; nothing else may
        // differ.
        EXPECT_EQ(Differing(kept, reference, 48), 0) << what;
        EXPECT_LT(Differing(kept, reference, 8), 1500) << what;
    };
    const Image first = shot();
    // Every pass ends a sweep over the whole target on a software
    // rasteriser: the moving casters' shadow map, then the window, once.
    EXPECT_EQ(engine::Renderer::Current().lastFrameStats().renderPasses, 2);
    expectSame(first, plain(), "at rest");
    // A lens zoomed by a fifth of a pixel at the edge still shows the kept
    // picture (the same few triangles), the moving prop drawn through the
    // picture's lens with it: the frame is the one at rest.
    Frames(2);
    const Image rest = shot();
    const long long keptTriangles = engine::Renderer::Current().lastFrameStats().triangles;
    camera->fieldOfView += 0.02f;
    const Image zoomed = shot();
    EXPECT_EQ(engine::Renderer::Current().lastFrameStats().triangles, keptTriangles);
    EXPECT_EQ(Differing(zoomed, rest, 0), 0);
    camera->fieldOfView -= 0.02f;
    const int h = first.height;
    // The prop's shadow on the floor, right of it and away from the light.
    const glm::ivec2 shadowed = PixelOf(*camera, {-0.6f, 0.0f, -0.8f}, first.width, h);
    ASSERT_TRUE(first.Contains(shadowed));
    const int before = Brightness(first.At(shadowed.x, shadowed.y));

    prop->transform()->localPosition = {-1.6f, 1.0f, -2.4f};  // its shadow goes with it
    Frames(engine::StaticLayer::kSettleFrames);
    const Image moved = shot();
    EXPECT_GT(Brightness(moved.At(shadowed.x, shadowed.y)) * 10, before * 12);
    expectSame(moved, plain(), "the prop moved");
    prop->transform()->localPosition = {0.2f, 0.6f, 1.2f};
    expectSame(shot(), plain(), "the prop half behind the box");
    // Its shadow map covers its box alone: grown, it gets a bigger one.
    prop->transform()->localScale = glm::vec3(2.5f);
    expectSame(shot(), plain(), "the prop grown");
    prop->transform()->localScale = glm::vec3(1.0f);

    crate->transform()->localPosition = {1.5f, 0.4f, 1.5f};
    expectSame(shot(), plain(), "a still crate moved");
    crate->GetComponent<engine::MeshRenderer>()->material->baseColor = {0.1f, 0.1f, 0.9f, 1.0f};
    expectSame(shot(), plain(), "its colour changed");

    // Scaled, the picture goes through the pass's own target.
    quality.resolutionScale = 0.75f;
    engine::Renderer::Current().SetQuality(quality);
    Frames(engine::StaticLayer::kSettleFrames + 2);
    expectSame(shot(), plain(), "scaled, at rest");
    crate->transform()->localPosition = {1.5f, 0.4f, -1.5f};
    expectSame(shot(), plain(), "scaled, the crate moved back");

    // Low shadows lay the moving prop's shadow with their own cheaper
    // programs: it still falls where it did.
    quality.resolutionScale = 1.0f;
    quality.shadows = engine::ShadowQuality::Low;
    prop->transform()->localPosition = {-1.6f, 1.0f, -0.8f};
    engine::Renderer::Current().SetQuality(quality);
    Frames(engine::StaticLayer::kSettleFrames + 2);
    const Image low = shot();
    // The frames that reuse the moving casters' shadow map draw the window alone.
    int fewest = 2;
    for (int frame = 0; frame < engine::kLowShadowFrames; ++frame) {
        Frames(1);
        fewest = std::min(fewest, engine::Renderer::Current().lastFrameStats().renderPasses);
    }
    EXPECT_EQ(fewest, 1);
    EXPECT_GT(Brightness(moved.At(shadowed.x, shadowed.y)) * 10,
              Brightness(low.At(shadowed.x, shadowed.y)) * 12);
    expectSame(low, plain(), "low shadows, at rest");
    for (const Log::Line& line : Log::Captured())  // every program of theirs was built
        EXPECT_NE(line.level, Log::Level::Error) << line.text;
}

// A cover over the whole screen (an ad, the loading picture) leaves the kept
// picture as it was: the frame it goes away draws the scene over that
// picture, not its whole still set anew, unless the set changed meanwhile.
TEST_P(RenderTest, KeptPictureOutlastsACoverOverTheWholeScreen) {
    BuildScene();
    GameObject* prop = GameObject::Create("Prop");
    prop->transform()->localPosition = {-1.6f, 1.0f, -0.8f};
    prop->AddComponent<MovingProp>();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->localPosition = {1.5f, 0.4f, -1.5f};
    crate->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(glm::vec3(0.8f)),
                                              std::make_shared<engine::Material>());
    engine::RenderQuality quality;
    quality.msaaSamples = 0;
    engine::Renderer::Current().SetQuality(quality);
    bool covered = false;
    RenderPipeline::SetUISource([&covered](std::vector<UIBatch>& batches) {
        if (!covered) return;
        batches.push_back(Quad({0, 0}, {4096, 4096}, {0.1f, 0.1f, 0.2f, 1}));
        batches.back().coversScreen = true;
    });
    const auto passes = [] { return engine::Renderer::Current().lastFrameStats().renderPasses; };
    Frames(engine::StaticLayer::kSettleFrames + 2);
    const int steady = passes();
    const auto coverFor = [&](int frames) {
        covered = true;
        Frames(frames);
        covered = false;
    };

    coverFor(RenderPipeline::kWarmFrames + 5);
    Frames(1);
    EXPECT_EQ(passes(), steady);

    coverFor(3);
    crate->transform()->localPosition = {1.5f, 0.4f, 1.5f};
    Frames(1);
    EXPECT_GT(passes(), steady);  // drawn without the picture of the old set
}

// Rows of the screen that an opaque banner hides are left out of the kept
// picture's copy; the banner shows there, and the scene above it is drawn as
// without the banner.
TEST_P(RenderTest, TheKeptPictureIsLeftOutUnderABanner) {
    BuildScene();
    GameObject* prop = GameObject::Create("Prop");
    prop->transform()->localPosition = {-1.6f, 1.0f, -0.8f};
    prop->AddComponent<MovingProp>();
    engine::RenderQuality quality;
    quality.msaaSamples = 0;
    engine::Renderer::Current().SetQuality(quality);
    constexpr int kRows = 90;
    const glm::vec4 navy(0.2f, 0.2f, 0.4f, 1.0f);  // whole levels: 51, 51, 102
    bool banner = false, paint = false;
    RenderPipeline::SetUISource([&](std::vector<UIBatch>& batches) {
        // Over the whole screen but unmarked: the window's buffers then hold
        // something other than the scene, which the frame must draw over.
        if (paint) batches.push_back(Quad({0, 0}, {4096, 4096}, {1, 0, 1, 1}));
        if (!banner) return;
        batches.push_back(Quad({0, 0}, {4096, kRows}, navy));
        batches.front().hiddenBelow = kRows;
    });
    ShotDir dir;
    const auto shot = [&dir]() {
        RenderPipeline::RequestScreenshot(dir / "b.png", engine::Time::unscaledTime);
        Frames(1);
        return Load(dir / "b.png");
    };
    Frames(engine::StaticLayer::kSettleFrames + 2);
    const Image without = shot();
    paint = true;
    Frames(3);
    paint = false;
    banner = true;
    const Image with = shot();
    ASSERT_EQ(with.rgba.size(), without.rgba.size());
    int scene = 0, band = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (y < with.height - kRows)
                scene += with.At(x, y) == without.At(x, y);
            else
                band += with.At(x, y) == glm::ivec3(glm::round(glm::vec3(navy) * 255.0f));
        }
    EXPECT_EQ(scene, with.width * (with.height - kRows));
    EXPECT_EQ(band, with.width * kRows);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GLES3" : "GL33Core"; });

class WindowTest : public RenderTest {};

// Mouse and the first finger both drive the one pointer, in pixels from the
// top left; SDL's mouse copies of touches and a second finger are ignored,
// so a tap never counts twice. Closing the window quits.
TEST_P(WindowTest, MouseAndFirstFingerDriveThePointerInWindowPixels) {
    EXPECT_EQ(engine::Input::screenSize, glm::vec2(540.0f, 960.0f));
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, 0);
    SDL_Event copy = MouseButton(SDL_MOUSEBUTTONUP, 100, 200, SDL_TOUCH_MOUSEID);
    SDL_PushEvent(&down);
    SDL_PushEvent(&copy);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::mousePosition(), glm::vec2(100.0f, 200.0f));

    SDL_Event up = MouseButton(SDL_MOUSEBUTTONUP, 100, 200, 0);
    SDL_PushEvent(&up);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));

    SDL_Event first = Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    SDL_Event second = Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    SDL_Event secondUp = Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    SDL_PushEvent(&first);
    SDL_PushEvent(&second);
    SDL_PushEvent(&secondUp);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_FALSE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(engine::Input::mousePosition(), glm::vec2(270.0f, 240.0f));

    SDL_Event lift = Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    SDL_PushEvent(&lift);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(engine::Input::mousePosition(), glm::vec2(270.0f, 480.0f));

    // A resized window moves touches with it: they arrive as fractions.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 360, 640);
    Frames(1);
    EXPECT_EQ(engine::Input::screenSize, glm::vec2(360.0f, 640.0f));
    SDL_Event again = Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    SDL_PushEvent(&again);
    Frames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::mousePosition(), glm::vec2(180.0f, 320.0f));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frames(1);
    EXPECT_TRUE(engine::Application::isQuitting());
}

// Minimised or unfocused, the window is in the background; restored or
// focused, in front again. A report of the state already in force is none.
TEST_P(WindowTest, MinimisingAndFocusMoveTheGameBetweenForegroundAndBackground) {
    engine::MainThreadQueue::Clear();
    engine::AppStateEvents::Reset();
    std::vector<engine::AppState> seen;
    engine::AppStateEvents::Subscribe(engine::AppStateEvents::Listener::From(
        [&seen](engine::AppState state) { seen.push_back(state); }));
    for (const Uint8 event :
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED,
          SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
        Frames(1);
    }
    using engine::AppState;
    EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background, AppState::Foreground,
                                           AppState::Background, AppState::Foreground}));
    engine::AppStateEvents::Reset();
}

// Faults in content or on disk are reported and the frame goes on.
TEST_P(WindowTest, BrokenMeshAndUnwritableShotAreReported) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "broken";
    mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->indices = {0, 1, 7};
    mesh->MarkChanged();
    BuildScene();
    GameObject::Create("Broken")->AddComponent<engine::MeshRenderer>(mesh, nullptr);
    RenderPipeline::RequestScreenshot("/proc/idletrainer/shot.png", 0.0);
    Frames(2);
    EXPECT_EQ(Log::Count("mesh broken has an index past its last vertex; it is not drawn"), 1u);
    EXPECT_TRUE(
        Log::Contains("screenshot /proc/idletrainer/shot.png not written: cannot write the file"));
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowTest, ::testing::Values(false));

}  // namespace
