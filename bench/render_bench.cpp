/*
 * Times complete frames through the renderer, once with nothing but interface sprites and once
 * with a lit 3D scene. Both benchmarks open the window before touching the renderer and give up if
 * that fails. They run the same sequence for a frame: begin, 3D, interface, end, wait for the GPU.
 * The unused half gets an empty input, so the two differ in content and not in the calls they
 * make.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"

namespace {

// Frames are timed to completion (glFinish), on the offscreen window the
// headless screenshots use.
bool OpenOffscreen(benchmark::State& state) {
    engine::World::Reset();
    engine::WindowOptions options;
    options.headless = true;
    if (engine::Window::Open(options)) return true;
    state.SkipWithError("no offscreen OpenGL");
    return false;
}

// Makes one batch per sprite, leaving any joining of neighbours to the renderer. `textures` must
// not be empty: its size is the divisor that picks each sprite's image.
std::vector<engine::UIBatch> Quads(int count, const std::vector<engine::TextureRef>& textures) {
    std::vector<engine::UIBatch> batches;
    for (int i = 0; i < count; ++i) {
        // Fifty sprites to a row, with steps of 10 in x and 20 in y; each is 48x32, so neighbours
        // overlap. Sprite 1999 spans (490, 780) to (538, 812), which still fits a 540x960 screen.
        const glm::vec2 lo(static_cast<float>(i % 50) * 10.0f, static_cast<float>(i / 50) * 20.0f);
        const glm::vec2 hi = lo + glm::vec2(48.0f, 32.0f);
        const glm::vec4 color(1.0f, 1.0f, 1.0f, 0.8f);
        engine::UIBatch batch;
        batch.texture = textures[static_cast<std::size_t>(i) % textures.size()];
        batch.vertices = {{lo, {0, 1}, color}, {{hi.x, lo.y}, {1, 1}, color},
                          {hi, {1, 0}, color}, {lo, {0, 1}, color},
                          {hi, {1, 0}, color}, {{lo.x, hi.y}, {0, 0}, color}};
        batches.push_back(std::move(batch));
    }
    return batches;
}

// 2,000 overlapping 48x32 sprites with alpha; range(1) images taken in turn,
// so 1 is one draw call and 2 is one per sprite.
void BM_UIQuads(benchmark::State& state) {
    if (!OpenOffscreen(state)) return;
    engine::Renderer& renderer = engine::Renderer::Current();
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 200);
    std::vector<engine::TextureRef> textures;
    for (int i = 0; i < state.range(1); ++i)
        textures.push_back(renderer.CreateTexture(64, 64, pixels.data(), "sprite"));
    const auto batches = Quads(static_cast<int>(state.range(0)), textures);
    engine::Frame3D empty;
    for (auto _ : state) {
        renderer.BeginFrame(glm::vec4(0.0f));
        renderer.Draw3D(empty);
        renderer.DrawUI(batches);
        renderer.EndFrame();
        // Without this wait inside the loop, an iteration could end while the GPU still had
        // commands queued.
        engine::glFinish();
    }
    textures.clear();
    engine::Window::Close();
}
BENCHMARK(BM_UIQuads)->Args({2000, 1})->Args({2000, 2})->Unit(benchmark::kMillisecond);

// A floor and a grid of lit boxes and spheres with the shadow map, at the
// default 540x960.
void BM_Scene3D(benchmark::State& state) {
    if (!OpenOffscreen(state)) return;
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform()->localPosition = {0.0f, 4.0f, -9.0f};
    cameraObject->transform()->LookAt({0.0f, 0.5f, 0.0f});
    cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<engine::Light>();
    engine::GameObject::Create("Floor")->AddComponent<engine::MeshRenderer>(
        engine::Mesh::Plane({20.0f, 20.0f}), nullptr);
    const engine::MeshRef box = engine::Mesh::Box(glm::vec3(0.6f));
    const engine::MeshRef ball = engine::Mesh::Sphere(0.35f);
    for (int i = 0; i < state.range(0); ++i) {
        engine::GameObject* prop = engine::GameObject::Create("Prop");
        // Rows of eight, centred on x = 0: in x and z, prop 0 stands at (-3.5, -2) and prop 39 at
        // (3.5, 2). Eight is even, so the odd-even choice of mesh below gives each column a single
        // shape.
        prop->transform()->localPosition = {static_cast<float>(i % 8) - 3.5f, 0.35f,
                                            static_cast<float>(i / 8) - 2.0f};
        prop->AddComponent<engine::MeshRenderer>(i % 2 ? box : ball, nullptr);
    }
    engine::Renderer& renderer = engine::Renderer::Current();
    engine::Frame3D frame;
    const std::vector<engine::UIBatch> noUI;
    for (auto _ : state) {
        // Collecting is part of the timed frame here, whereas the sprites' batches are built
        // before their loop. World::Step is not called, so the scene stays still and its update
        // cost is left out.
        frame.Collect(renderer.DrawableSize());
        renderer.BeginFrame(glm::vec4(0.0f));
        renderer.Draw3D(frame);
        renderer.DrawUI(noUI);
        renderer.EndFrame();
        engine::glFinish();
    }
    engine::World::Reset();
    engine::Window::Close();
}
BENCHMARK(BM_Scene3D)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
