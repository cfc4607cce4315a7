// Reward effects: the money stream's arrival, the shipped templates, the
// homing emitter.
#include <gtest/gtest.h>

#include <functional>

#include "content/scenes/Effects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"
#include "game/core/SCR_Pool.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/ParticleLockAt.h"
#include "game/presentation/ParticleMoveTarget.h"
#include "tests/world_fixture.h"

namespace {

class EffectsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        SCR_Pool::Flush();
        engine::SpriteLibrary::LoadFolder(GameFolders::ShippedAssetDir() / "sprites");
        LoadEmptyMainScene();
    }
    void TearDown() override {
        SCR_Pool::Flush();
        WorldTest::TearDown();
    }

    // A stream of particles at the origin steered to a target at x = 5.
    ParticleMoveTarget* Stream(int particles) {
        engine::ComponentBatch batch;  // wakes once its fields are set
        engine::GameObject* o = engine::GameObject::Create("stream");
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->main.loop = false;
        ps->main.startLifetime = 2.0f;
        ps->main.startSpeed = 0.0f;
        ps->main.simulationSpace = engine::SimulationSpace::World;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, particles}};
        ps->shape.shapeType = engine::ParticleSystem::ShapeType::Point;
        auto* move = o->AddComponent<ParticleMoveTarget>();
        move->m_ParticleSystem = ps;
        move->m_DestinationRadius = 0.5f;
        move->m_MaxSpeed = 0.2f;
        target = engine::GameObject::Create("target")->transform();
        target->localPosition = {5, 0, 0};
        move->TargetMove = target;
        return move;
    }
    engine::Transform* target = nullptr;
};

TEST_F(EffectsTest, ArrivalIsReportedOnceWhenTheFirstParticleComesWithinOne) {
    ParticleMoveTarget* move = Stream(3);
    int arrivals = 0;
    move->actionMoveComplete = [&] { ++arrivals; };
    for (int i = 0; i < 120 && arrivals == 0; ++i) Frames(1);
    ASSERT_EQ(arrivals, 1);
    Frames(60);
    EXPECT_EQ(arrivals, 1);  // three particles, one report

    // A reused stream is re-enabled by the pool and reports again.
    move->gameObject()->SetActive(false);
    move->gameObject()->SetActive(true);
    EXPECT_FALSE(move->completeMove);
}

TEST_F(EffectsTest, MovementsStepTowardsTheAimByAtMostTheBudget) {
    EXPECT_EQ(ParticleMoveTarget::MoveTowards({0, 0, 0}, {3, 4, 0}, 10.0f), glm::vec3(3, 4, 0));
    const glm::vec3 step = ParticleMoveTarget::MoveTowards({0, 0, 0}, {3, 4, 0}, 1.0f);
    EXPECT_NEAR(step.x, 0.6f, 1e-6);
    EXPECT_NEAR(step.y, 0.8f, 1e-6);
}

TEST_F(EffectsTest, ShippedTemplatesPayAndRecycle) {
    const EffectTemplates effects = MakeEffectTemplates();
    ASSERT_EQ(effects.byId.size(), 5u);
    engine::GameObject* stream = engine::Instantiate(effects.incomeMoney);
    auto* move = stream->GetComponent<ParticleMoveTarget>();
    ASSERT_NE(move, nullptr);
    // Removal inside the arrival distance, or no coin would ever report.
    EXPECT_LT(move->m_DestinationRadius, 1.0f);
    auto* off = stream->GetComponent<OffPool>();
    ASSERT_NE(off, nullptr);
    // The stream lives longer than its coins fly.
    EXPECT_GT(off->timeOff, move->m_ParticleSystem->main.startLifetime.max);

    // Ticks one second apart reuse one stream instead of growing the pool.
    for (int i = 0; i < 5; ++i) {
        SCR_Pool::GetFreeObject(effects.incomeMoney);
        Frames(120);
    }
    EXPECT_EQ(SCR_Pool::Entries()[0].list.size(), 1u);
}

// The emitter homing on a goal at (2, 1, 0), its particles born at the
// origin and resting there until they home.
class HomingTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        engine::GameObject* o = engine::GameObject::Create("emitter");
        ps = o->AddComponent<engine::ParticleSystem>();
        ps->main.startLifetime = 1.5f;
        ps->main.startSpeed = 0.0f;
        ps->main.simulationSpace = engine::SimulationSpace::World;
        ps->emission.rateOverTime = 0.0f;
        ps->shape.shapeType = engine::ParticleSystem::ShapeType::Point;
        lock = o->AddComponent<ParticleLockAt>();
        goal = engine::GameObject::Create("goal")->transform();
        goal->localPosition = {2, 1, 0};
    }
    engine::ParticleSystem* ps = nullptr;
    ParticleLockAt* lock = nullptr;
    engine::Transform* goal = nullptr;
};

TEST_F(HomingTest, HomingParticlesReachTheTargetDieAndPopIt) {
    int done = 0;
    lock->OnEmitDone.push_back([&](int) { ++done; });
    lock->Emit(60, nullptr, goal);  // one a frame
    Frames(2);
    ps->emission.rateOverTime = 0.0f;  // the system plays on with what it has
    EXPECT_EQ(lock->NumParticlesAlive, 60);
    EXPECT_GE(ps->particleCount(), 1);
    float peak = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        peak = std::max(peak, goal->localScale.x);
    }
    EXPECT_GE(done, 1);
    EXPECT_GT(peak, 1.05f);  // the goal popped...
    // A finished particle is written back: it does not raise again.
    const int after = done;
    Frames(30);
    EXPECT_EQ(done, after);
    EXPECT_NEAR(goal->localScale.x, 1.0f, 1e-3);  // ...and came back
}

// Whatever stops the system (a plain stop, a clearing one, switching its
// object off), the counter of requested particles reads 0 in the next
// frame, even while stopped particles still fly.
TEST_F(HomingTest, AnyStopZeroesTheCounterAtTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void()> stop;
        bool flyOn;
    };
    const Case cases[] = {
        {"plain", [this] { ps->Stop(); }, true},
        {"clearing", [this] { ps->Stop(true); }, false},
        {"switched off", [this] { ps->gameObject()->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ps->gameObject()->SetActive(true);
        lock->NumParticlesAlive = 0;
        lock->Emit(30, nullptr, goal);
        Frames(5);
        ASSERT_EQ(lock->NumParticlesAlive, 30);
        c.stop();
        Frames(1);
        EXPECT_EQ(lock->NumParticlesAlive, 0);
        EXPECT_EQ(ps->particleCount() > 0, c.flyOn);
    }
    // The emitter alone switched off: its system plays on, and the count with it.
    ps->gameObject()->SetActive(true);
    lock->NumParticlesAlive = 0;
    lock->Emit(30, nullptr, goal);
    Frames(5);
    lock->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(lock->NumParticlesAlive, 30);
}

}  // namespace
