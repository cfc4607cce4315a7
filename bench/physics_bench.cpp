// The keg tossing arena under physics: one 50 Hz frame (one fixed step) with
// the whole crowd on its rag dolls and two kegs, standing (limbs following
// the cheering loops) and fallen (every limb simulated).
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/scenes/Arena.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/tournament/RandomAnimKhanGia.h"
#include "game/tournament/accelerationFruit.h"

namespace {

// The arena with a keg falling at each lane's landing point; with
// `knockedOver` every spectator has collapsed.
void BuildMatch(bool knockedOver) {
    engine::World::Reset();
    arena::Arena built;
    engine::SceneManager::SetBuildList(
        {{"Arena", [&](engine::Scene& s) { built = arena::BuildArena(s); }}});
    engine::SceneManager::LoadScene(0);
    for (const arena::ThrowLane* lane : {&built.player, &built.enemy}) {
        engine::GameObject* keg = engine::GameObject::Create("Keg");
        keg->layer = arena::kKegLayer;
        keg->transform()->SetPosition(lane->points[3]->transform()->position());
        auto* shape = keg->AddComponent<engine::CapsuleCollider>();
        shape->radius = 0.2f;
        shape->height = 0.55f;
        keg->AddComponent<engine::Rigidbody>()->mass = 20.0f;
        keg->AddComponent<accelerationFruit>();
    }
    engine::World::Step(engine::Physics::kFixedDeltaTime);  // starts the crowd
    if (knockedOver)
        for (engine::GameObject* fan : built.crowd) {
            fan->GetComponent<RandomAnimKhanGia>()->anim->SetEnabled(false);
            for (auto& body : fan->GetComponent<RandomAnimKhanGia>()->rig)
                body->isKinematic = false;
        }
    // Into the thick of it: the kegs have landed, the limbs are tumbling.
    for (int i = 0; i < 25; ++i) engine::World::Step(engine::Physics::kFixedDeltaTime);
}

// The physics share of each frame: from the end of the input phase to the
// end of the physics phase (whose own step joined the frame first).
struct PhysicsClock {
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin;
    double seconds = 0.0;
    engine::FrameSystem start{engine::FramePhase::Input, [this] { begin = Clock::now(); }};
    engine::FrameSystem stop{
        engine::FramePhase::Physics,
        [this] { seconds += std::chrono::duration<double>(Clock::now() - begin).count(); }};
};

void BM_ArenaPhysicsFrame(benchmark::State& state) {
    BuildMatch(state.range(0) != 0);
    PhysicsClock clock;
    for (auto _ : state) engine::World::Step(engine::Physics::kFixedDeltaTime);
    state.counters["physics_us"] =
        benchmark::Counter(clock.seconds * 1e6, benchmark::Counter::kAvgIterations);
    engine::World::Reset();
}
BENCHMARK(BM_ArenaPhysicsFrame)->Arg(0)->Arg(1)->ArgName("fallen")->Unit(benchmark::kMicrosecond);

}  // namespace
