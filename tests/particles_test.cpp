/*
 * Drives particle systems through simulated frames and checks what they emit, how their particles
 * move and die, and what reaches the screen. Tests build a system through a shared helper, step
 * the world at sixty frames a second, then read the particle counts and states. The drawing tests
 * go one stage further: they collect interface batches or 3D draw items and compare vertices, and
 * the last one renders real pictures offscreen and measures colours in them. Effects must be
 * configured before they wake, and layout must run before interface positions are read.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/particles/UIParticle.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Scene3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"
#include "tests/picture.h"
#include "tests/world_fixture.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Rounds instead of truncating, so a product a hair under a whole number does not lose a frame:
// 0.35 s gives 21 frames and 0.95 s in two parts gives 36 + 21 = 57.
int FramesFor(float seconds) {
    return static_cast<int>(std::lround(seconds * 60.0f));
}

class ParticlesTest : public WorldTest {
protected:
    // A system configured before it wakes, as a template builds it.
    template <class Configure>
    static ParticleSystem* MakeSystem(Configure configure, Transform* parent = nullptr) {
        // Stays in scope until the return, so it spans both the creation of the system and the
        // configure call, including components that configure adds to the same object.
        ComponentBatch batch;
        auto* system = GameObject::Create("fx", parent)->AddComponent<ParticleSystem>();
        configure(*system);
        return system;
    }

    // Particles that start where the emitter is and stand still.
    static void Still(ParticleSystem& s) {
        // With the shape off, particles are born at the emitter's origin, and the long lifetime
        // keeps them from dying within a test. A caller may override single values afterwards, as
        // one test does with startSpeed.
        s.shape.enabled = false;
        s.main.startSpeed = 0.0f;
        s.main.startLifetime = 100.0f;
    }

    // Particle positions are stored in simulation space, so positions from local and world systems
    // can be compared only after this conversion. The w of 1 makes the matrix's translation count.
    static glm::vec3 WorldOf(const ParticleSystem& s, const Particle& p) {
        return glm::vec3(s.simulationToWorld() * glm::vec4(p.position, 1.0f));
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// ---- emission ------------------------------------------------------------------

struct EmissionCase {
    const char* name;
    float rate;
    std::vector<ParticleSystem::Burst> bursts;
    float duration;
    bool loop;
    float seconds;
    // Particles alive at the end. The long lifetime in the test means none has died, so this is
    // also the total emitted.
    int expected;
};

// The looping burst runs 2.5 s with a cycle of 1 s, so it fires at 0, 1 and 2 s: 3 x 4 = 12. The
// non-looping rate stops after its half second: 20 x 0.5 = 10. The mixed case adds 10 x 0.5 and a
// burst of 7, again 12.
TEST_F(ParticlesTest, EmissionCountsAtSixtyFramesASecond) {
    const std::vector<EmissionCase> cases = {
        {"rate over one second", 10.0f, {}, 5.0f, true, 1.0f, 10},
        {"rate over two seconds", 30.0f, {}, 5.0f, true, 2.0f, 60},
        {"two bursts", 0.0f, {{0.0f, 5}, {0.5f, 3}}, 5.0f, true, 1.0f, 8},
        {"a burst in every cycle", 0.0f, {{0.0f, 4}}, 1.0f, true, 2.5f, 12},
        {"rate ends with a non-looping cycle", 20.0f, {}, 0.5f, false, 2.0f, 10},
        {"burst and rate together", 10.0f, {{0.25f, 7}}, 5.0f, true, 0.5f, 12},
    };
    for (const EmissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
            s.main.startLifetime = 100.0f;
            s.main.duration = c.duration;
            s.main.loop = c.loop;
            s.emission.rateOverTime = c.rate;
            s.emission.bursts = c.bursts;
        });
        Frames(FramesFor(c.seconds));
        EXPECT_EQ(system->particleCount(), c.expected);
        // Emitting and playing are separate states. A non-looping system stops emitting when its
        // duration is over, yet still counts as playing while particles live.
        EXPECT_EQ(system->isEmitting(), c.loop);
        EXPECT_TRUE(system->isPlaying());
    }
}

// A burst at 0 fires in the frame the system starts, after the frame's
// LateUpdate, so gameplay code sees the particles from the next frame on.
TEST_F(ParticlesTest, ParticlesAdvanceAfterLateUpdate) {
    // Samples the count during LateUpdate, which places the particle step within the frame: 0 in
    // the first sample and 5 in the second mean that the burst came after the first sample.
    struct Probe : Component {
        ParticleSystem* system = nullptr;
        std::vector<int> seen;
        void LateUpdate() override { seen.push_back(system->particleCount()); }
    };
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.emission.rateOverTime = 0.0f;
        s.emission.bursts = {{0.0f, 5}};
    });
    auto* probe = system->gameObject()->AddComponent<Probe>();
    probe->system = system;
    Frames(2);
    EXPECT_EQ(probe->seen, (std::vector<int>{0, 5}));
}

// Both systems emit for a tenth of a second and then only wait for their particles. One gives a
// fixed life of 1 s, the other a random one between 0.2 and 1 s, so at 0.6 s the first is still
// complete while the second has lost some.
TEST_F(ParticlesTest, LifetimeEndsParticlesAndThenThePlay) {
    ParticleSystem* fixed = MakeSystem([](ParticleSystem& s) {
        s.main.startLifetime = 1.0f;
        s.main.duration = 0.1f;
        s.main.loop = false;
        s.emission.rateOverTime = 0.0f;
        s.emission.bursts = {{0.0f, 10}};
    });
    ParticleSystem* random = MakeSystem([](ParticleSystem& s) {
        s.main.startLifetime = {0.2f, 1.0f};
        s.main.duration = 0.1f;
        s.main.loop = false;
        s.emission.rateOverTime = 0.0f;
        s.emission.bursts = {{0.0f, 50}};
    });
    Frames(FramesFor(0.6f));
    EXPECT_EQ(fixed->particleCount(), 10);
    EXPECT_GT(random->particleCount(), 0);
    EXPECT_LT(random->particleCount(), 50);
    for (const Particle& p : random->GetParticles()) {
        // A survivor at 0.6 s must have been given at least that much life; one step of slack
        // covers the frame in which a particle expires.
        EXPECT_GE(p.startLifetime, 0.6f - kStep);
        // Start minus remaining lifetime is a particle's age. The tolerance is far below one step
        // of 0.0167 s, so burst particles must have aged by the full time, the frame of their
        // birth included.
        EXPECT_NEAR(p.startLifetime - p.remainingLifetime, 0.6f, 1e-3f);
    }
    Frames(FramesFor(0.35f));  // 0.95 s
    EXPECT_EQ(fixed->particleCount(), 10);
    // The emission ended at 0.1 s, but the ten live particles keep the system playing.
    EXPECT_TRUE(fixed->isPlaying());
    Frames(FramesFor(0.1f));  // 1.05 s
    EXPECT_EQ(fixed->particleCount(), 0);
    EXPECT_EQ(random->particleCount(), 0);
    // Nobody called Stop: a non-looping system ends its own play once its last particle is gone.
    EXPECT_FALSE(fixed->isPlaying());
    EXPECT_TRUE(fixed->isStopped());
}

// The cap is tried by each route in turn: rate and burst together, a direct Emit when already
// full, and a SetParticles call with eight entries. The count stays at 5 each time.
TEST_F(ParticlesTest, MaxParticlesCapsEveryKindOfEmission) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.startLifetime = 100.0f;
        s.main.maxParticles = 5;
        s.emission.rateOverTime = 1000.0f;
        s.emission.bursts = {{0.0f, 10}};
    });
    Frames(60);
    EXPECT_EQ(system->particleCount(), 5);
    system->Emit(10);
    EXPECT_EQ(system->particleCount(), 5);
    std::vector<Particle> many(8);
    system->SetParticles(many, 8);
    EXPECT_EQ(system->particleCount(), 5);
}

// ---- spaces --------------------------------------------------------------------

TEST_F(ParticlesTest, LocalParticlesRideWithTheEmitterWorldOnesStayBehind) {
    // Play on awake is off, so the single particle emitted by hand is the only one and index 0 is
    // sure to be it.
    auto make = [](SimulationSpace space) {
        return MakeSystem([space](ParticleSystem& s) {
            Still(s);
            s.main.simulationSpace = space;
            s.main.playOnAwake = false;
        });
    };
    ParticleSystem* local = make(SimulationSpace::Local);
    ParticleSystem* world = make(SimulationSpace::World);
    for (ParticleSystem* s : {local, world}) {
        // The order matters: the particle is born with the emitter at x = 1, and the emitter then
        // moves to x = 11 and turns. Local particles should follow that move and world ones should
        // not.
        s->transform()->localPosition = {1.0f, 2.0f, 3.0f};
        s->Emit(1);
        s->transform()->localPosition = {11.0f, 2.0f, 3.0f};
        s->transform()->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    }
    Frames(1);
    ExpectNear(WorldOf(*local, local->GetParticles()[0]), {11.0f, 2.0f, 3.0f});
    // The stored position stays at the origin, since the ride comes from the emitter's matrix and
    // not from rewriting the particle.
    ExpectNear(local->GetParticles()[0].position, {0.0f, 0.0f, 0.0f});
    ExpectNear(WorldOf(*world, world->GetParticles()[0]), {1.0f, 2.0f, 3.0f});

    // Gravity pulls down the world's -Y in both spaces, whatever the
    // emitter's turn.
    for (ParticleSystem* s : {local, world}) s->main.gravityModifier = 1.0f;
    const glm::vec3 localBefore = WorldOf(*local, local->GetParticles()[0]);
    const glm::vec3 worldBefore = WorldOf(*world, world->GetParticles()[0]);
    Frames(60);
    // Measured in world space. The emitter is turned a quarter about Z, so gravity applied along
    // its own axes would show up in x instead of y.
    const glm::vec3 localFall = WorldOf(*local, local->GetParticles()[0]) - localBefore;
    const glm::vec3 worldFall = WorldOf(*world, world->GetParticles()[0]) - worldBefore;
    for (const glm::vec3& fall : {localFall, worldFall}) {
        EXPECT_NEAR(fall.x, 0.0f, 1e-3f);
        // One second of fall is 0.5 x 9.81 = 4.9 units. Stepping in sixtieths can miss the exact
        // curve by about 0.08, which the tolerance allows.
        EXPECT_NEAR(fall.y, -0.5f * 9.81f, 0.15f);
    }
}

// A cone of zero angle and zero radius shoots exactly along the emitter's +Z, which removes the
// random spread. After the turn towards +X the start speed of 2 must appear as a world velocity of
// (2, 0, 0).
TEST_F(ParticlesTest, WorldParticlesStartAlongTheEmittersTurn) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.simulationSpace = SimulationSpace::World;
        s.main.startSpeed = 2.0f;
        s.main.playOnAwake = false;
        s.shape.shapeType = ParticleSystem::ShapeType::Cone;
        s.shape.angle = 0.0f;
        s.shape.radius = 0.0f;
    });
    system->transform()->LookAt({5.0f, 0.0f, 0.0f});
    system->Emit(3);
    for (const Particle& p : system->GetParticles()) ExpectNear(p.velocity, {2.0f, 0.0f, 0.0f});
}

// ---- playback -----------------------------------------------------------------

TEST_F(ParticlesTest, StopLetsLiveParticlesFinish) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.startLifetime = 0.5f;
        s.emission.rateOverTime = 10.0f;
    });
    Frames(60);
    const int alive = system->particleCount();
    // Ten a second living half a second settle at about five; asking for four leaves room for the
    // frame in which a birth or a death falls.
    EXPECT_GE(alive, 4);
    system->Stop();
    EXPECT_FALSE(system->isEmitting());
    EXPECT_TRUE(system->isStopped());  // at once, while its particles fly on
    // After 0.1 s some have expired and some are left. The next 30 frames bring the wait to 0.6 s,
    // longer than the 0.5 s lifetime, so even the youngest is gone.
    Frames(6);
    EXPECT_GT(system->particleCount(), 0);
    EXPECT_LT(system->particleCount(), alive);
    Frames(30);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isPlaying());

    // A stopped system can be played again. Passing true to Stop then clears the live particles at
    // once, with no frame needed, and so ends the playing state too.
    system->Play();
    Frames(30);
    EXPECT_TRUE(system->isEmitting());
    EXPECT_GT(system->particleCount(), 0);
    system->Stop(true);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isPlaying());
}

// A pooled effect is handed back by deactivating it; taking it again must
// replay it from the start.
TEST_F(ParticlesTest, ReactivationReplaysAnEffectThatPlaysOnAwake) {
    // Builds two effects that differ only in playOnAwake, so the second shows that reactivation
    // does not start a system meant to be started by hand.
    auto burst = [](bool playOnAwake) {
        return MakeSystem([playOnAwake](ParticleSystem& s) {
            s.main.startLifetime = 0.3f;
            s.main.duration = 0.2f;
            s.main.loop = false;
            s.main.playOnAwake = playOnAwake;
            s.emission.rateOverTime = 0.0f;
            s.emission.bursts = {{0.0f, 5}};
        });
    };
    ParticleSystem* pooled = burst(true);
    ParticleSystem* manual = burst(false);
    Frames(1);
    EXPECT_EQ(pooled->particleCount(), 5);
    EXPECT_EQ(manual->particleCount(), 0);
    // With the first frame this makes about 0.52 s, past both the 0.2 s duration and the 0.3 s
    // lifetime, so the effect has finished before it is reused.
    Frames(30);
    EXPECT_FALSE(pooled->isPlaying());

    for (ParticleSystem* s : {pooled, manual}) {
        // No frame runs between switching off and on, so the restart has to happen in the
        // activation itself; the playing state is checked before the next step.
        s->gameObject()->SetActive(false);
        s->gameObject()->SetActive(true);
    }
    EXPECT_TRUE(pooled->isPlaying());
    EXPECT_FALSE(manual->isPlaying());
    Frames(1);
    EXPECT_EQ(pooled->particleCount(), 5);

    // Switched off mid-flight: its particles go with it.
    pooled->gameObject()->SetActive(false);
    EXPECT_EQ(pooled->particleCount(), 0);
    EXPECT_FALSE(pooled->isPlaying());
}

// ---- live particles ---------------------------------------------------------------

TEST_F(ParticlesTest, RewrittenParticlesMoveOnFromTheirNewStateAndZeroLifetimeKills) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        Still(s);
        s.main.startSpeed = 1.0f;  // along +Z
        s.main.playOnAwake = false;
    });
    system->Emit(3);
    // Sized for the system's maximum, so the copy holds whatever is alive. The returned count, not
    // the vector's size, says how many entries are valid and is what goes back to SetParticles.
    std::vector<Particle> work(static_cast<std::size_t>(system->main.maxParticles));
    const int n = system->GetParticles(work);
    ASSERT_EQ(n, 3);
    ExpectNear(work[0].velocity, {0.0f, 0.0f, 1.0f});
    // One particle gets a new place and speed, the second is killed by a zero lifetime, and the
    // third is left alone so that the count after the step tells the two edits apart.
    work[0].position = {5.0f, 0.0f, 0.0f};
    work[0].velocity = {2.0f, 0.0f, 0.0f};
    work[1].remainingLifetime = 0.0f;
    system->SetParticles(work, n);
    EXPECT_EQ(system->particleCount(), 3);  // removed by the next step, not at once

    Frames(1);
    ASSERT_EQ(system->particleCount(), 2);
    // One step from the written state: 5 + 2/60 = 5.033. The edited velocity is used and the start
    // speed is not applied again.
    ExpectNear(system->GetParticles()[0].position, {5.0f + 2.0f * kStep, 0.0f, 0.0f});

    // The span writes through as well; a short array takes what fits.
    system->GetParticles()[1].remainingLifetime = -1.0f;
    // A negative lifetime ends the particle in the next step just as zero does, leaving one of the
    // two.
    Frames(1);
    EXPECT_EQ(system->particleCount(), 1);
    std::vector<Particle> one(1);
    EXPECT_EQ(system->GetParticles(one), 1);
}

TEST_F(ParticlesTest, ASeedReplaysTheSameParticles) {
    // Seeds both the global generator and the system's own seed, then clears the world, so one run
    // cannot affect the next. The flag chooses which of the two seeds matters.
    auto run = [](bool autoSeed, std::uint32_t seed) {
        Clear();
        Random::InitState(seed);
        ParticleSystem* system = MakeSystem([&](ParticleSystem& s) {
            s.useAutoRandomSeed = autoSeed;
            s.randomSeed = seed;
            s.main.startSpeed = {1.0f, 4.0f};
            s.main.startSize = {0.5f, 1.5f};
            s.main.startLifetime = {2.0f, 3.0f};
            s.shape.shapeType = ParticleSystem::ShapeType::Sphere;
            s.emission.rateOverTime = 50.0f;
        });
        Frames(30);
        std::vector<glm::vec4> state;
        // Packs position, size and remaining lifetime into four floats, so a single exact
        // comparison covers the randomised shape, size and lifetime of the particles.
        for (const Particle& p : system->GetParticles())
            state.emplace_back(p.position, p.size + p.remainingLifetime);
        return state;
    };
    for (const bool autoSeed : {true, false}) {
        SCOPED_TRACE(autoSeed ? "seed from engine::Random" : "fixed seed");
        const auto first = run(autoSeed, 7);
        // 50 a second for 30 frames is 25. Checking the size first also keeps the comparisons
        // below from succeeding on empty lists.
        ASSERT_EQ(first.size(), 25u);
        EXPECT_EQ(run(autoSeed, 7), first);
        EXPECT_NE(run(autoSeed, 8), first);
    }
}

// ---- look-at ----------------------------------------------------------------------

// An emitter turned to face its target shoots its cone (+Z) at it and keeps
// the world's up as its up; a target straight above or below still gets a
// valid turn.
TEST_F(ParticlesTest, LookAtPointsForwardAtTheTargetWithWorldUp) {
    struct Case {
        glm::vec3 target;
        glm::vec3 forward;
        glm::vec3 right;
    };
    // The expected right is world up crossed with forward: for a target on +X, (0, 1, 0) x (1, 0,
    // 0) = (0, 0, -1). The last case also tilts upwards, and its right stays level.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 1}, {1, 0, 0}},
        {{5, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, -2}, {0, 0, -1}, {-1, 0, 0}},
        {{3, 3, 0}, glm::normalize(glm::vec3(1, 1, 0)), {0, 0, -1}},
    };
    GameObject* emitter = GameObject::Create("emitter");
    for (const Case& c : cases) {
        emitter->transform()->LookAt(c.target, {0, 1, 0});
        ExpectNear(emitter->transform()->forward(), c.forward);
        ExpectNear(emitter->transform()->right(), c.right);
        // The upward part of the up vector equals the horizontal length of forward. For the tilted
        // case forward is (0.707, 0.707, 0), so both sides are 0.707; a level direction gives 1.
        EXPECT_NEAR(glm::dot(emitter->transform()->up(), glm::vec3(0, 1, 0)),
                    glm::length(glm::vec2(c.forward.x, c.forward.z)), 1e-4f);
    }
    // Here forward is parallel to the up hint, so their cross product is zero and no right is
    // defined by it. The test therefore checks forward alone.
    for (const glm::vec3 target : {glm::vec3(0, 4, 0), glm::vec3(0, -4, 0)}) {
        emitter->transform()->LookAt(target, {0, 1, 0});
        ExpectNear(emitter->transform()->forward(), glm::normalize(target));
    }
}

// ---- drawing ----------------------------------------------------------------------

class UIParticleTest : public ParticlesTest {
protected:
    void SetUp() override {
        ParticlesTest::SetUp();
        LoadEmptyMainScene();
        Input::screenSize = {540.0f, 960.0f};  // the canvas scales by one half
        canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        // The contents of the texture do not matter: these tests compare its identity and the
        // texture coordinates, not its colours.
        const std::uint8_t pixels[16] = {};
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = Renderer::Current().CreateTexture(2, 2, pixels, "dot");
        // Covers just the right half of the texture, so a quad that ignored the sprite's rectangle
        // would show u starting at 0 instead of 0.5.
        sprite->uvRect = {0.5f, 0.0f, 0.5f, 1.0f};
        dot = sprite;
    }
    void TearDown() override {
        // The screen size is static and outlives the test, so it is put back for whichever test
        // runs next.
        Input::screenSize = {1080.0f, 1920.0f};
        ParticlesTest::TearDown();
    }

    // A UI effect 100 reference units right of and 200 above the canvas
    // centre (pixel (320, 580)), scaled 2, drawing particles 100 times their
    // size.
    ParticleSystem* MakeEffect(SimulationSpace space) {
        // The components are added inside configure, so they belong to the same batch as the
        // system. The pixel position comes from the centre (270, 480) plus half of (100, 200).
        ParticleSystem* system = MakeSystem(
            [&](ParticleSystem& s) {
                Still(s);
                s.main.simulationSpace = space;
                s.main.playOnAwake = false;
                s.transform()->localPosition = {100.0f, 200.0f, 0.0f};
                s.transform()->localScale = {2.0f, 2.0f, 1.0f};
                auto* ui = s.gameObject()->AddComponent<UIParticle>();
                ui->scale3D = glm::vec3(100.0f);
                s.gameObject()->AddComponent<ParticleSystemRenderer>()->sprite = dot;
            },
            canvas->transform());
        // No frame has run yet, so the layout is brought up to date by hand before a test reads
        // positions on the canvas.
        EventSystem::LayoutAll();
        return system;
    }

    // Each quad is six vertices, two triangles, in which vertices 0 and 2 are opposite corners.
    // Their mean is the centre, and it stays so when the quad is turned.
    static std::vector<glm::vec2> QuadCentres(const std::vector<UIBatch>& batches) {
        std::vector<glm::vec2> centres;
        for (const UIBatch& b : batches)
            for (std::size_t i = 0; i + 6 <= b.vertices.size(); i += 6)
                centres.push_back((b.vertices[i].position + b.vertices[i + 2].position) * 0.5f);
        return centres;
    }

    GameObject* canvas = nullptr;
    SpriteRef dot;
};

TEST_F(UIParticleTest, DrawsOneQuadPerParticleInTheCanvasAndNotIn3D) {
    ParticleSystem* system = MakeEffect(SimulationSpace::Local);
    auto* ui = system->GetComponent<UIParticle>();
    EXPECT_TRUE(ui->Contains(system));
    EXPECT_EQ(system->uiParticle(), ui);
    system->Emit(7);

    std::vector<UIBatch> batches;
    BuildUIBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, dot->texture);
    ASSERT_EQ(batches[0].vertices.size(), 7u * 6u);
    // Size 1 times scale3D 100 reference units is 50 pixels: the object's own
    // scale does not enlarge the particles.
    const UIVertex& bottomLeft = batches[0].vertices[0];
    const UIVertex& topRight = batches[0].vertices[2];
    // Size 1 x 100 x the canvas scale of 0.5 = 50 pixels. Had the object's scale of 2 counted, the
    // result would be 100.
    EXPECT_NEAR(topRight.position.x - bottomLeft.position.x, 50.0f, 1e-3f);
    EXPECT_NEAR(topRight.position.y - bottomLeft.position.y, 50.0f, 1e-3f);
    // The bottom edge takes v = 1 and the top edge v = 0, so the vertical coordinate runs against
    // the screen's upward y.
    EXPECT_EQ(bottomLeft.uv, glm::vec2(0.5f, 1.0f));
    EXPECT_EQ(topRight.uv, glm::vec2(1.0f, 0.0f));
    for (const glm::vec2 c : QuadCentres(batches)) {
        EXPECT_NEAR(c.x, 320.0f, 1e-3f);
        EXPECT_NEAR(c.y, 580.0f, 1e-3f);
    }

    // Its 3D renderer stands down while the interface draws the system.
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->AddComponent<Camera>();
    Frame3D frame;
    frame.Collect({540, 960});
    ASSERT_EQ(frame.views.size(), 1u);
    EXPECT_TRUE(frame.views[0].draws.empty());

    // Disabling the interface component hands the system back to the 3D renderer: the lookup turns
    // null and the next Collect on the same frame object yields its draw.
    ui->SetEnabled(false);
    EXPECT_EQ(system->uiParticle(), nullptr);
    frame.Collect({540, 960});
    EXPECT_EQ(frame.views[0].draws.size(), 1u);
}

// An effect that attracts particles to an interface point converts the point
// into particle coordinates by the system's space, then times the UI
// renderer's local scale over its scale3D; the particle must then be drawn
// on that point.
TEST_F(UIParticleTest, TheAttractionConversionLandsParticlesOnTheTarget) {
    // Worked for local space: the target lies (80, 120) pixels from the emitter, and the canvas's
    // half times the object's 2 leaves a scale of 1. Then 80 x 2 / 100 = 1.6, drawn as 1.6 x 100 x
    // 0.5 = 80 pixels. In world space x is 400 x 2 / 100 = 8, drawn at 400.
    for (const SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        SCOPED_TRACE(space == SimulationSpace::Local ? "local" : "world");
        ParticleSystem* system = MakeEffect(space);
        const auto* ui = system->GetComponent<UIParticle>();
        system->Emit(1);
        std::vector<UIBatch> batches;
        BuildUIBatches(batches);
        ASSERT_EQ(QuadCentres(batches).size(), 1u);
        EXPECT_NEAR(QuadCentres(batches)[0].x, 320.0f, 1e-3f);  // born at the emitter
        EXPECT_NEAR(QuadCentres(batches)[0].y, 580.0f, 1e-3f);

        const glm::vec3 target(400.0f, 700.0f, 0.0f);  // framebuffer pixels
        glm::vec3 destination = target;
        // World particles skip this step because their coordinates are not relative to the
        // emitter.
        if (space == SimulationSpace::Local)
            destination = system->transform()->InverseTransformPoint(destination);
        destination = destination * ui->transform()->localScale / ui->scale3D;
        system->GetParticles()[0].position = destination;
        // Emptied before the rebuild, so index 0 is the moved quad and not the one from before.
        batches.clear();
        BuildUIBatches(batches);
        EXPECT_NEAR(QuadCentres(batches)[0].x, target.x, 1e-2f);
        EXPECT_NEAR(QuadCentres(batches)[0].y, target.y, 1e-2f);
        // The effect of this pass must be gone before the next one begins, because each pass
        // expects exactly one quad on the canvas.
        World::Destroy(system->gameObject());
        Frames(1);
    }
}

// The camera sits at z = -10 and looks along +Z, so a larger z is farther away. The particles are
// supplied as -5, 5, 0 and must come out as 5, 0, -5, since blended quads have to be laid from
// back to front.
TEST_F(ParticlesTest, RendererDrawsCameraFacingQuadsBackToFront) {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->localPosition = {0.0f, 0.0f, -10.0f};
    cameraObject->AddComponent<Camera>();
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        Still(s);
        s.main.simulationSpace = SimulationSpace::World;
        s.main.playOnAwake = false;
    });
    auto* renderer = system->gameObject()->AddComponent<ParticleSystemRenderer>();
    renderer->blendMode = BlendMode::Additive;
    std::vector<Particle> particles(3);
    const float depths[3] = {-5.0f, 5.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        particles[i].position = {0.0f, 0.0f, depths[i]};
        particles[i].size = 2.0f;
        // A particle needs some life left to count as alive; these are written by hand and not
        // emitted, so it is set here.
        particles[i].remainingLifetime = 1.0f;
    }
    // Only the farthest particle is turned, which lets the corner check below tell whether
    // rotation travels with its particle through the sort.
    particles[1].rotation = 90.0f;
    system->SetParticles(particles, 3);

    Frame3D frame;
    frame.Collect({540, 960});
    ASSERT_EQ(frame.views[0].draws.size(), 1u);
    const DrawItem& draw = frame.views[0].draws[0];
    EXPECT_FALSE(draw.castShadows);
    EXPECT_EQ(draw.material->shader, MaterialShader::Unlit);
    EXPECT_EQ(draw.material->blend, BlendMode::Additive);
    const Mesh& mesh = *draw.mesh;
    // Four shared corners and two triangles for each of the three particles: 12 positions and 18
    // indices in one mesh.
    ASSERT_EQ(mesh.positions.size(), 12u);
    ASSERT_EQ(mesh.indices.size(), 18u);
    // Farthest first; each quad lies flat to the camera.
    const float expectedDepth[3] = {5.0f, 0.0f, -5.0f};
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(mesh.positions[4 * q + k].z, expectedDepth[q], 1e-4f);
    // The turned particle's bottom-left corner has gone to the top left
    // (a quarter turn clockwise).
    ExpectNear(mesh.positions[0], {-1.0f, 1.0f, 5.0f});
    ExpectNear(mesh.positions[4], {-1.0f, -1.0f, 0.0f});
}

TEST_F(ParticlesTest, TextLabelsDrawTheirLineWithAnOutlineBehind) {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->localPosition = {0.0f, 0.0f, -10.0f};
    // Turned by 30 degrees so that a label facing the camera has a different orientation from an
    // unturned one; the check with faceCamera on could not fail otherwise.
    cameraObject->transform()->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    cameraObject->AddComponent<Camera>();
    GameObject* label = GameObject::Create("label");
    label->transform()->localPosition = {1.0f, 2.0f, 3.0f};
    auto* text = label->AddComponent<TextMesh3D>();
    text->text = "+100";
    text->fontSize = 0.5f;
    text->outlineWidth = 0.05f;
    text->color = {1.0f, 0.9f, 0.2f, 0.5f};

    Frame3D frame;
    frame.Collect({540, 960});
    ASSERT_EQ(frame.views[0].draws.size(), 2u);
    // The outline is drawn first so that the fill lands on top of it. The two use different
    // textures.
    const DrawItem& outline = frame.views[0].draws[0];
    const DrawItem& fill = frame.views[0].draws[1];
    ASSERT_NE(fill.material->texture, nullptr);
    EXPECT_NE(outline.material->texture, fill.material->texture);
    EXPECT_EQ(fill.material->blend, BlendMode::Alpha);
    EXPECT_EQ(fill.material->baseColor, text->color);
    // The outline's own opacity of 0.6 is multiplied by the text's alpha of 0.5, giving 0.3, so
    // both fade together.
    EXPECT_NEAR(outline.material->baseColor.a, 0.6f * 0.5f, 1e-5f);

    // Centred on the object; a line of an em of 0.5 is wider than tall.
    const glm::vec2 size = text->size();
    EXPECT_GT(size.y, 0.5f);
    EXPECT_LT(size.y, 0.7f);
    EXPECT_GT(size.x, size.y);
    // One quad a character, the first from the bottom-left corner, the last
    // to the top-right one (its outline grown by the outline's width).
    ASSERT_EQ(fill.mesh->positions.size(), 16u);
    ASSERT_EQ(outline.mesh->positions.size(), 16u);
    ExpectNear(fill.mesh->positions[0], {-size.x / 2, -size.y / 2, 0.0f});
    // Index 14 is 4 x 3 + 2, the top-right corner of the fourth character. The outline's quad
    // reaches 0.05 past the text on both axes.
    ExpectNear(outline.mesh->positions[14], {size.x / 2 + 0.05f, size.y / 2 + 0.05f, 0.0f}, 0.01f);
    // Column 3 of the matrix is the label's position and column 2 its forward axis, which stays
    // the world's +Z until facing is switched on.
    ExpectNear(glm::vec3(fill.localToWorld[3]), {1.0f, 2.0f, 3.0f});
    ExpectNear(glm::vec3(fill.localToWorld[2]), {0.0f, 0.0f, 1.0f});

    // Facing the camera, it turns with it.
    text->faceCamera = true;
    frame.Collect({540, 960});
    ExpectNear(glm::vec3(frame.views[0].draws[1].localToWorld[2]),
               cameraObject->transform()->forward());

    // An empty line must leave out both draws, the outline as well as the fill.
    text->text.clear();
    frame.Collect({540, 960});
    EXPECT_TRUE(frame.views[0].draws.empty());
}

// ---- what a person sees --------------------------------------------------------

class ParticleShotTest : public ParticlesTest {
protected:
    void SetUp() override {
        ParticlesTest::SetUp();
        WindowOptions options;
        options.headless = true;
        // Skipping returns from SetUp at this point, but TearDown still runs, so its steps have to
        // cope with a setup that went no further and with an empty dir.
        if (!Window::Open(options))
            GTEST_SKIP() << "no offscreen OpenGL here (SDL offscreen driver with Mesa EGL)";
        RenderPipeline::Install();
        RenderPipeline::SetUISource(BuildUIBatches);
        SpriteLibrary::LoadFolder(GameFolders::ShippedAssetDir() / "sprites");
        LoadEmptyMainScene();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "idletrainer-particles-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the string holds the real
        // name afterwards. On failure dir stays empty.
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    void TearDown() override {
        // The pipeline is taken down while the window is still open, the reverse of the order in
        // SetUp.
        RenderPipeline::Uninstall();
        Window::Close();
        SpriteLibrary::Clear();
        std::error_code ec;
        // The check keeps an empty path away from remove_all, and the error code overload keeps a
        // failed clean-up from throwing out of TearDown.
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        ParticlesTest::TearDown();
    }

    // The request is served while the world steps, so the loop runs frames until it is no longer
    // pending and only then loads the file. Time therefore moves on for the effects too, and the
    // counts read after a call belong to the moment of the picture.
    Picture Shoot(const char* name, double at) {
        const std::filesystem::path file = dir / name;
        RenderPipeline::RequestScreenshot(file, at);
        while (RenderPipeline::ScreenshotPending()) World::Step(kStep);
        return Picture::Load(file);
    }

    std::filesystem::path dir;
};

// A reward burst as the game shows one: gold coins bursting out of a point
// of the interface and fading as they fall, warm additive sparks in the 3D
// scene, and a floating "+100" label.
TEST_F(ParticleShotTest, CoinBurstInTheInterfaceAndSparksInTheScene) {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->localPosition = {0.0f, 1.5f, -6.0f};
    cameraObject->transform()->LookAt({0.0f, 1.2f, 0.0f});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearColor = {0.10f, 0.13f, 0.24f, 1.0f};

    // Fixed seeds: the same picture whatever ran before.
    ParticleSystem* sparks = MakeSystem([](ParticleSystem& s) {
        s.useAutoRandomSeed = false;
        s.randomSeed = 11;
        s.transform()->localPosition = {0.0f, 1.0f, 0.0f};
        s.main.simulationSpace = SimulationSpace::World;
        s.main.loop = false;
        s.main.duration = 0.5f;
        s.main.startLifetime = {0.7f, 1.1f};
        s.main.startSpeed = {0.4f, 3.0f};
        s.main.startSize = {0.25f, 0.6f};
        s.main.startColor = {{1.0f, 0.55f, 0.15f, 1.0f}, {1.0f, 0.9f, 0.45f, 1.0f}};
        s.main.gravityModifier = 0.25f;
        s.shape.shapeType = ParticleSystem::ShapeType::Sphere;
        s.shape.radius = 0.15f;
        s.emission.rateOverTime = 0.0f;
        s.emission.bursts = {{0.0f, 70}};
        s.colorOverLifetime.enabled = true;
        // Opacity reaches zero exactly at the end of life, so sparks fade out instead of
        // vanishing, while their tint moves towards red.
        s.colorOverLifetime.color = {{{0.0f, glm::vec4(1.0f)},
                                      {0.6f, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f)},
                                      {1.0f, glm::vec4(1.0f, 0.5f, 0.3f, 0.0f)}}};
        s.sizeOverLifetime.enabled = true;
        s.sizeOverLifetime.size = Curve::Linear(1.0f, 0.3f);
        s.limitVelocityOverLifetime.enabled = true;
        s.limitVelocityOverLifetime.drag = 1.5f;
        auto* renderer = s.gameObject()->AddComponent<ParticleSystemRenderer>();
        renderer->sprite = SpriteLibrary::Get("glow");
        renderer->blendMode = BlendMode::Additive;
        // Additive blending sums colours, so the result does not depend on the order of the quads
        // and sorting is not needed.
        renderer->sortMode = ParticleSortMode::None;
    });

    GameObject* label = GameObject::Create("Count");
    label->transform()->localPosition = {0.0f, 2.3f, 0.0f};
    auto* text = label->AddComponent<TextMesh3D>();
    text->text = "+100";
    text->fontSize = 0.6f;
    text->color = {1.0f, 0.85f, 0.25f, 1.0f};
    text->outlineWidth = 0.05f;
    text->faceCamera = true;

    GameObject* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    ParticleSystem* coins = MakeSystem(
        [](ParticleSystem& s) {
            s.useAutoRandomSeed = false;
            s.randomSeed = 5;
            // 520 reference units below the centre are 260 pixels at half scale: 480 + 260 = 740
            // from the top, where the coin check looks.
            s.transform()->localPosition = {0.0f, -520.0f, 0.0f};
            s.main.loop = false;
            s.main.duration = 0.5f;
            s.main.startLifetime = {0.9f, 1.2f};
            s.main.startSpeed = {4.0f, 8.0f};
            s.main.startSize = {0.55f, 0.8f};
            s.main.startRotation = {-30.0f, 30.0f};
            s.main.gravityModifier = 1.2f;
            s.shape.shapeType = ParticleSystem::ShapeType::Circle;
            s.shape.radius = 0.3f;
            s.emission.rateOverTime = 0.0f;
            s.emission.bursts = {{0.0f, 24}};
            s.colorOverLifetime.enabled = true;
            // Full opacity lasts for the first 70 percent of life. At 0.3 s even a coin with the
            // shortest life, 0.9 s, is only a third through, so the first picture shows them
            // solid.
            s.colorOverLifetime.color = Gradient{{{0.0f, glm::vec4(1.0f)},
                                                  {0.7f, glm::vec4(1.0f)},
                                                  {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}}};
            s.rotationOverLifetime.enabled = true;
            s.rotationOverLifetime.angularVelocity = {-180.0f, 180.0f};
            s.gameObject()->AddComponent<UIParticle>()->SetScale(100.0f);
            s.gameObject()->AddComponent<ParticleSystemRenderer>()->sprite =
                SpriteLibrary::Get("icon_coin");
        },
        canvas->transform());

    const Picture during = Shoot("burst.png", 0.3);
    ASSERT_EQ(during.width, 540);
    EXPECT_GT(sparks->particleCount(), 50);
    // The shortest coin life is 0.9 s, so the whole burst of 24 is still alive here.
    EXPECT_EQ(coins->particleCount(), 24);

    // Loose colour classes on 0 to 255 channels, wide enough for blending and filtering. The clear
    // colour comes to about (26, 33, 61), well inside the background limits and outside the other
    // two.
    auto gold = [](glm::ivec3 c) { return c.x > 190 && c.y > 130 && c.z < 120; };
    auto warm = [](glm::ivec3 c) { return c.x > 150 && c.x > c.z + 60; };
    auto background = [](glm::ivec3 c) { return c.x < 60 && c.y < 70 && c.z < 90; };
    // The coins spread around their emitter (pixel (270, 740) from the top).
    EXPECT_GT(during.Share(170, 590, 370, 790, gold), 0.08f);
    // Sparks glow around their centre in the scene; the label floats above.
    EXPECT_GT(during.Share(180, 420, 360, 620, warm), 0.5f);
    EXPECT_GT(during.Share(200, 250, 340, 330, gold), 0.05f);
    // A strip along the top that nothing should reach; it shows that the picture is not simply
    // filled with bright colour.
    EXPECT_GT(during.Share(0, 0, 540, 120, background), 0.95f);

    // Faded out and gone: only the label is left.
    const Picture after = Shoot("after.png", 1.6);
    // The longest lives are 1.1 s for sparks and 1.2 s for coins, and neither system loops, so
    // both are empty by now.
    EXPECT_EQ(sparks->particleCount(), 0);
    EXPECT_EQ(coins->particleCount(), 0);
    EXPECT_GT(after.Share(170, 590, 370, 790, background), 0.99f);
    EXPECT_GT(after.Share(180, 420, 360, 620, background), 0.99f);
    // The label is no particle and has no lifetime, so the same share of gold must still be found
    // in its place.
    EXPECT_GT(after.Share(200, 250, 340, 330, gold), 0.05f);
}

}  // namespace
