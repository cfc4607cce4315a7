#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleCurves.h"

namespace engine {

class UIParticle;

// Where live particles are kept. Local particles ride along with the
// system's transform; world particles stay where they were born.
enum class SimulationSpace { Local, World };

// One live particle, in the system's simulation space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};        // units per second
    float rotation = 0.0f;           // degrees, clockwise as the viewer sees it
    float angularVelocity = 0.0f;    // degrees per second
    float startSize = 1.0f;          // units
    float size = 1.0f;               // startSize times the size over lifetime
    glm::vec4 startColor{1.0f};      // straight alpha
    glm::vec4 color{1.0f};           // startColor times the colour over lifetime
    float remainingLifetime = 0.0f;  // seconds; at or below 0 the next step removes it
    float startLifetime = 0.0f;
    std::uint32_t randomSeed = 0;  // fixed at birth, for per-particle variation
};

// A CPU particle system. It advances in the particles step of every frame
// (after LateUpdate) on the scaled frame time, and its live particles can be
// read and rewritten by gameplay code in between, which is how effects steer
// particles onto a target.
//
// Deactivating its object stops and clears it; activating it again plays it
// from the start when playOnAwake is set, so a pooled effect replays on reuse.
class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 5.0f;  // seconds of one emission cycle
        bool loop = true;
        MinMaxFloat startLifetime{5.0f};
        MinMaxFloat startSpeed{5.0f};
        MinMaxFloat startSize{1.0f};
        MinMaxFloat startRotation{0.0f};  // degrees
        MinMaxColor startColor;
        float gravityModifier = 0.0f;  // times 9.81 units/s² down the world's -Y
        SimulationSpace simulationSpace = SimulationSpace::Local;
        int maxParticles = 1000;  // emission beyond this is dropped
        bool playOnAwake = true;
    };

    // `count` particles when the cycle's clock passes `time` (0 <= time < duration).
    struct Burst {
        float time = 0.0f;
        int count = 0;
    };

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
    };

    // Where particles are born and which way they start moving, in the
    // system's local frame. Cone, box and shape-less emission go along +Z.
    enum class ShapeType {
        Point,       // the origin, in every direction
        Sphere,      // inside the sphere, outwards from the centre
        Hemisphere,  // the +Z half of the sphere
        Cone,        // a disc of `radius` in the XY plane, spreading by `angle`
        Box,         // inside `boxSize`, along +Z
        Circle,      // a disc in the XY plane, outwards within the plane (flat UI bursts)
    };

    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1.0f;
        // The part of the radius that emits, measured from the surface: 0
        // emits from the surface only, 1 from the whole volume.
        float radiusThickness = 1.0f;
        float angle = 25.0f;  // cone: degrees from +Z at its rim
        glm::vec3 boxSize{1.0f};
    };

    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    };

    struct SizeOverLifetimeModule {
        bool enabled = false;
        Curve size;  // multiplies startSize
    };

    struct RotationOverLifetimeModule {
        bool enabled = false;
        MinMaxFloat angularVelocity{0.0f};  // degrees per second, drawn per particle
    };

    // Damping: each second the velocity keeps exp(-drag) of itself.
    struct LimitVelocityModule {
        bool enabled = false;
        float drag = 0.0f;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    LimitVelocityModule limitVelocityOverLifetime;

    // With the automatic seed each system draws its own seed from
    // engine::Random once, so a seeded run replays. A fixed seed restarts the
    // same sequence on every Play.
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    // Starts (or restarts) the emission cycle; live particles are kept.
    void Play();
    // Stops the system at once: it reports stopped from now on, while its
    // live particles fly on until they die (or are removed at once with
    // `clear`). A cycle that ends by itself, by contrast, keeps the system
    // playing until its last particle dies.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles at once, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !isPlaying(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current emission cycle.
    float time() const { return static_cast<float>(time_); }

    // The live particles, oldest first; edits take effect at once. Setting a
    // particle's remainingLifetime to 0 or below removes it at the next step.
    std::span<Particle> GetParticles() { return particles_; }
    std::span<const Particle> GetParticles() const { return particles_; }
    // Copies up to out.size() live particles into `out`; returns how many.
    int GetParticles(std::span<Particle> out) const;
    // The live particles become the first `count` of `particles` (at most
    // maxParticles of them).
    void SetParticles(std::span<const Particle> particles, int count);

    // Advances the system by `dt` seconds now. The frame does this itself.
    void Simulate(float dt);

    // Maps particle coordinates to where they are shown: the transform for
    // local particles, the world for world particles; under a UIParticle,
    // scaled by its scale3D over its own local scale (canvas pixels).
    glm::mat4 simulationToWorld() const;

    // The enabled UIParticle that draws this system, if any (its 3D renderer
    // stands down meanwhile).
    UIParticle* uiParticle() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UIParticle;

    void Seed(std::uint32_t seed);
    std::uint32_t NextRandom();
    float Random01();
    glm::vec3 RandomDirection();
    void EnsureCapacity();
    // Emits `count` particles, each already `age(i)` seconds old.
    template <class AgeOf>
    void EmitAged(int count, AgeOf age);
    void EmitWindow(double from, double to, double dt);
    void Refresh(Particle& p) const;

    std::vector<Particle> particles_;
    double time_ = 0.0;
    double rateAccumulator_ = 0.0;
    bool playing_ = false;
    bool emitting_ = false;
    bool seeded_ = false;
    std::uint64_t rng_ = 0;
    Ref<UIParticle> drawnBy_;
};

}  // namespace engine
