/*
 * Times a full particle system at three stages: advancing it, turning it into 3D billboards and
 * turning it into interface batches. Each benchmark empties the world, builds the same effect and
 * runs it for 180 frames of 1/60 s. Those 3 s outlast the 2 s lifetime, so births and deaths are
 * both under way when timing starts. The world is global, so each run also resets it on the way
 * out.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/UIParticle.h"
#include "engine/render/Scene3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A looping sphere burst that holds `count` live particles once warm, with
// every per-particle module on.
engine::ParticleSystem* MakeBusySystem(int count, engine::Transform* parent = nullptr) {
    engine::ComponentBatch batch;
    auto* s = engine::GameObject::Create("fx", parent)->AddComponent<engine::ParticleSystem>();
    s->main.maxParticles = count;
    s->main.startLifetime = 2.0f;
    s->main.startSpeed = {1.0f, 3.0f};
    s->main.startSize = {0.2f, 0.5f};
    s->main.gravityModifier = 0.3f;
    s->shape.shapeType = engine::ParticleSystem::ShapeType::Sphere;
    // Asks for more than the cap lets live: 1000 per second over a 2 s lifetime would be 2000
    // particles, but maxParticles stops at 1000. The system fills in about 1 s and then stays
    // full, which keeps the work per frame steady.
    s->emission.rateOverTime = static_cast<float>(count);  // refills what dies
    s->colorOverLifetime.enabled = true;
    s->colorOverLifetime.color =
        engine::Gradient::Between(glm::vec4(1.0f), glm::vec4(1.0f, 0.6f, 0.2f, 0.0f));
    s->sizeOverLifetime.enabled = true;
    s->sizeOverLifetime.size = engine::Curve::Linear(1.0f, 0.2f);
    s->rotationOverLifetime.enabled = true;
    s->rotationOverLifetime.angularVelocity = {-90.0f, 90.0f};
    s->limitVelocityOverLifetime.enabled = true;
    s->limitVelocityOverLifetime.drag = 0.5f;
    return s;
}

// Leaves a loaded scene with no builder, so it holds only what the benchmark creates. Call it
// before creating objects, not after.
void Fresh() {
    engine::World::Reset();
    engine::SceneManager::SetBuildList({{"Bench", {}}});
    engine::SceneManager::LoadScene(0);
}

// Advancing a full system by one frame: aging, moving, removing the dead and
// emitting their replacements.
void BM_Simulate1000Particles(benchmark::State& state) {
    Fresh();
    engine::ParticleSystem* system = MakeBusySystem(1000);
    for (int i = 0; i < 180; ++i) system->Simulate(kStep);
    for (auto _ : state) system->Simulate(kStep);
    benchmark::DoNotOptimize(system->GetParticles().data());
    // The count is read once, after the last step; it can stand for every iteration because the
    // system stays full.
    state.SetItemsProcessed(state.iterations() * system->particleCount());
    engine::World::Reset();
}
BENCHMARK(BM_Simulate1000Particles);

// The 3D renderer's per-frame mesh of camera-facing quads, sorted back to front.
void BM_Billboards1000Particles(benchmark::State& state) {
    Fresh();
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    engine::ParticleSystem* system = MakeBusySystem(1000);
    system->gameObject()->AddComponent<engine::ParticleSystemRenderer>();
    for (int i = 0; i < 180; ++i) system->Simulate(kStep);
    engine::Frame3D frame;
    // Nothing is simulated inside the loop, so every pass collects the same particles and only the
    // building of the frame is timed.
    for (auto _ : state) frame.Collect({540, 960});
    benchmark::DoNotOptimize(frame.views.data());
    state.SetItemsProcessed(state.iterations() * system->particleCount());
    engine::World::Reset();
}
BENCHMARK(BM_Billboards1000Particles);

// The interface batches of a canvas whose only graphic is a UI particle
// effect of N live particles.
void BM_UIParticleBatches(benchmark::State& state) {
    Fresh();
    // No window is opened here, so the screen size is set by hand before the canvas is made.
    engine::Input::screenSize = {540.0f, 960.0f};
    engine::GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    engine::ParticleSystem* system =
        MakeBusySystem(static_cast<int>(state.range(0)), canvas->transform());
    system->gameObject()->AddComponent<engine::UIParticle>()->SetScale(60.0f);
    for (int i = 0; i < 180; ++i) engine::World::Step(kStep);
    std::vector<engine::UIBatch> batches;
    for (auto _ : state) {
        // clear() keeps the vector's capacity, so after the first pass the list itself need not
        // grow again.
        batches.clear();
        engine::BuildUIBatches(batches);
        benchmark::DoNotOptimize(batches.data());
    }
    state.SetItemsProcessed(state.iterations() * system->particleCount());
    engine::World::Reset();
}
BENCHMARK(BM_UIParticleBatches)->Arg(100)->Arg(1000);

}  // namespace
