/*
 * Creates, ages, moves and removes particles on the CPU. Systems add themselves to a shared list,
 * and StepAll runs Simulate on the enabled ones with the frame's deltaTime. Simulate first
 * advances the living particles, then walks the emission cycle and hands each stretch to
 * EmitWindow, which works out how many particles are due and how old they already are; EmitAged,
 * which Emit also uses, creates them. Each system has its own generator, so the order of draws is
 * part of what a seed replays.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/UIParticle.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Summed float frame times fall a hair short of round numbers (sixty steps
// of 1/60 s); amounts within this margin count as reached.
constexpr double kDueEpsilon = 1e-6;

// Every system in creation order; they join in the constructor and leave in
// the destructor, so the particles step never walks the whole object list.
struct SystemList {
    std::vector<ParticleSystem*> members;
};

SystemList& Systems() {
    static SystemList list;
    return list;
}

void StepAll() {
    const float dt = Time::deltaTime;
    const auto& members = Systems().members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        ParticleSystem* system = members[i];
        if (system->gameObject() && system->isActiveAndEnabled()) system->Simulate(dt);
    }
}

const FrameSystem particleStep(FramePhase::Particles, &StepAll);

}  // namespace

ParticleSystem::ParticleSystem() {
    Systems().members.push_back(this);
}

ParticleSystem::~ParticleSystem() {
    std::erase(Systems().members, this);
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

// ---- playback ----------------------------------------------------------------

void ParticleSystem::Play() {
    // A call while emitting changes nothing. Once a one-shot cycle has ended, the clock restarts
    // even if earlier particles are still flying.
    if (isEmitting()) return;
    // Only a fixed seed is renewed here; an automatic one is drawn once, in EmitAged, and its
    // sequence runs on.
    if (!useAutoRandomSeed) Seed(randomSeed);
    playing_ = true;
    emitting_ = true;
    time_ = 0.0;
    rateAccumulator_ = 0.0;
    EnsureCapacity();
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    EmitAged(count, [](int) { return 0.0; });
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles, int count) {
    const std::size_t n = std::min({particles.size(), static_cast<std::size_t>(std::max(count, 0)),
                                    static_cast<std::size_t>(std::max(main.maxParticles, 0))});
    particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

UIParticle* ParticleSystem::uiParticle() const {
    UIParticle* ui = drawnBy_.get();
    // The link alone does not decide: a UIParticle that is disabled or no longer contains this
    // system gives null.
    return ui && ui->isActiveAndEnabled() && ui->Contains(this) ? ui : nullptr;
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    glm::mat4 m = main.simulationSpace == SimulationSpace::Local ? transform()->localToWorldMatrix()
                                                                 : glm::mat4(1.0f);
    // EmitAged divides the birth position of world particles by this scale, so with a scale of 2 a
    // birth at x = 10 is stored as 5 and shown at 10.
    if (const UIParticle* ui = uiParticle()) m = glm::scale(m, ui->particleScale());
    return m;
}

// ---- randomness --------------------------------------------------------------

// PCG32 (O'Neill): tiny, fast and the same everywhere, so one seed replays
// one effect exactly.
void ParticleSystem::Seed(std::uint32_t seed) {
    seeded_ = true;
    rng_ = 0;
    NextRandom();
    rng_ += seed;
    NextRandom();
}

std::uint32_t ParticleSystem::NextRandom() {
    const std::uint64_t old = rng_;
    rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 bits is undefined, while (32 - 0) & 31 gives 0
    // and leaves the value as it is.
    return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
}

float ParticleSystem::Random01() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, just
    // below 1.
    return static_cast<float>(NextRandom() >> 8) * (1.0f / 16777216.0f);
}

glm::vec3 ParticleSystem::RandomDirection() {
    // Slices of equal height on a sphere have equal area, so a uniform z and a uniform angle give
    // a uniform direction.
    const float z = Random01() * 2.0f - 1.0f;
    const float a = Random01() * glm::two_pi<float>();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// ---- emission ----------------------------------------------------------------

void ParticleSystem::EnsureCapacity() {
    const auto wanted = static_cast<std::size_t>(std::max(main.maxParticles, 0));
    if (particles_.capacity() < wanted) particles_.reserve(wanted);
}

template <class AgeOf>
void ParticleSystem::EmitAged(int count, AgeOf age) {
    if (!seeded_) Seed(static_cast<std::uint32_t>(engine::Random::Range(0, 0x7fffffff)));
    EnsureCapacity();
    count = std::min(count, main.maxParticles - particleCount());
    if (count <= 0) return;

    const bool world = main.simulationSpace == SimulationSpace::World;
    glm::mat4 localToWorld(1.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 worldToSimulation(1.0f);
    if (world) {
        localToWorld = transform()->localToWorldMatrix();
        rotation = transform()->rotation();
        if (const UIParticle* ui = uiParticle()) worldToSimulation = 1.0f / ui->particleScale();
    }
    const ShapeModule& s = shape;
    // A radius inside the emitting shell, uniform over a disc (2) or ball (3).
    auto radiusIn = [&](float dims) {
        const float outer = std::max(s.radius, 0.0f);
        const float inner = outer * (1.0f - std::clamp(s.radiusThickness, 0.0f, 1.0f));
        const float lo = std::pow(inner, dims), hi = std::pow(outer, dims);
        // Area grows with the square of the radius and volume with the cube, so the draw is made
        // on that power and the root taken. For a full disc of radius 2, a draw of 0.25 gives
        // sqrt(4 * 0.25) = 1: a quarter of the area lies within half the radius.
        return std::pow(lo + (hi - lo) * Random01(), 1.0f / dims);
    };

    for (int i = 0; i < count; ++i) {
        glm::vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
        if (s.enabled) {
            switch (s.shapeType) {
                case ShapeType::Point:
                    direction = RandomDirection();
                    break;
                case ShapeType::Sphere:
                case ShapeType::Hemisphere:
                    direction = RandomDirection();
                    if (s.shapeType == ShapeType::Hemisphere) direction.z = std::abs(direction.z);
                    position = direction * radiusIn(3.0f);
                    break;
                case ShapeType::Circle: {
                    const float a = Random01() * glm::two_pi<float>();
                    direction = {std::cos(a), std::sin(a), 0.0f};
                    position = direction * radiusIn(2.0f);
                    break;
                }
                case ShapeType::Cone: {
                    // Particles lean out by the rim angle in proportion to how
                    // far from the axis they start; a point cone spreads them
                    // over its whole opening.
                    const float a = Random01() * glm::two_pi<float>();
                    const glm::vec3 radial{std::cos(a), std::sin(a), 0.0f};
                    const float r = radiusIn(2.0f);
                    position = radial * r;
                    // At an angle of 30, a particle born halfway to the rim leans 15 degrees. With
                    // no radius to measure against, the root stands in for an even spread over a
                    // disc.
                    const float fraction = s.radius > 0.0f ? r / s.radius : std::sqrt(Random01());
                    const float tilt = glm::radians(std::clamp(s.angle, 0.0f, 90.0f)) * fraction;
                    direction = radial * std::sin(tilt) + glm::vec3(0, 0, std::cos(tilt));
                    break;
                }
                case ShapeType::Box:
                    position = (glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * s.boxSize;
                    break;
            }
        }
        // The draw is made even for a constant, so turning a constant into a range does not shift
        // the later draws.
        const float speed = main.startSpeed.Lerp(Random01());
        if (world) {
            position = glm::vec3(localToWorld * glm::vec4(position, 1.0f)) * worldToSimulation;
            direction = rotation * direction;
        }

        Particle p;
        p.position = position;
        p.velocity = direction * speed;
        p.startLifetime = std::max(main.startLifetime.Lerp(Random01()), 0.0f);
        p.remainingLifetime = p.startLifetime;
        p.startSize = main.startSize.Lerp(Random01());
        p.rotation = main.startRotation.Lerp(Random01());
        p.startColor = main.startColor.Lerp(Random01());
        p.angularVelocity = rotationOverLifetime.enabled
                                ? rotationOverLifetime.angularVelocity.Lerp(Random01())
                                : 0;
        p.randomSeed = NextRandom();
        // Born part-way through the frame: it has already flown that long.
        const auto a = static_cast<float>(age(i));
        // The flight so far is a straight line, without gravity or drag. A particle older than its
        // lifetime is still added, and the next step removes it.
        if (a > 0.0f) {
            p.position += p.velocity * a;
            p.rotation += p.angularVelocity * a;
            p.remainingLifetime -= a;
        }
        Refresh(p);
        particles_.push_back(p);
    }
}

// Emission for the part [from, to) of the cycle; `after` is the time left in
// the frame once `to` is reached, which every particle born here has flown.
void ParticleSystem::EmitWindow(double from, double to, double after) {
    for (const Burst& burst : emission.bursts) {
        // Half-open, so a burst on the boundary between two windows fires in just one of them.
        if (burst.time < from || burst.time >= to) continue;
        // For a window ending at 1 with 0.05 s left after it, a burst at 0.97 is 0.08 s old.
        const double age = to - burst.time + after;
        EmitAged(burst.count, [age](int) { return age; });
    }
    const double rate = std::max(emission.rateOverTime, 0.0f);
    if (rate <= 0.0) return;
    rateAccumulator_ += rate * (to - from);
    // At 10 per second a window of 0.25 s adds 2.5: two are due and 0.5 carries over. The margin
    // can round up and leave a tiny negative rest, which the max below sets to 0.
    const int due = static_cast<int>(std::floor(rateAccumulator_ + kDueEpsilon));
    rateAccumulator_ = std::max(rateAccumulator_ - due, 0.0);
    if (due <= 0) return;
    // The newest particle came due `rateAccumulator_` particles ago, the
    // oldest `due - 1` particles before it.
    const double window = to - from;
    const double since = rateAccumulator_;
    EmitAged(due, [&](int i) {
        // In that example, with nothing left after the window, the ages are 0.15 s and 0.05 s. The
        // clamp keeps each birth inside the window.
        return std::clamp((since + (due - 1 - i)) / rate, 0.0, window) + after;
    });
}

// ---- simulation --------------------------------------------------------------

void ParticleSystem::Refresh(Particle& p) const {
    // With 1 s left of 4 this gives 0.75, and a zero lifetime counts as the end of life. The clamp
    // covers a remainingLifetime that was rewritten to more than startLifetime.
    const float life = p.startLifetime > 0.0f
                           ? std::clamp(1.0f - p.remainingLifetime / p.startLifetime, 0.0f, 1.0f)
                           : 1.0f;
    p.size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(life) : 1.0f);
    p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(life)
                                        : p.startColor;
}

void ParticleSystem::Simulate(float dt) {
    // A stopped system still steps while it has particles, so they fly on until they die.
    if (dt <= 0.0f || (!playing_ && particles_.empty())) return;

    // The dead go before anything moves, and emission comes last, so a newborn is not advanced
    // again for the flight EmitAged already gave it.
    for (Particle& p : particles_) p.remainingLifetime -= dt;
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    glm::vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    // Local velocities are in the object's axes, so gravity, which points down in the world, is
    // turned into those axes first.
    if (main.simulationSpace == SimulationSpace::Local && main.gravityModifier != 0.0f)
        gravity = glm::inverse(transform()->rotation()) * gravity;
    const glm::vec3 gravityStep = gravity * dt;
    // The exponential makes damping independent of the step length: at drag 1, two steps of 0.5 s
    // keep exp(-0.5) each, which is the exp(-1) of one 1 s step.
    const float keep =
        limitVelocityOverLifetime.enabled ? std::exp(-limitVelocityOverLifetime.drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.velocity = (p.velocity + gravityStep) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        Refresh(p);
    }

    if (isEmitting()) {
        // A cycle shorter than a millisecond would spin; nothing needs one.
        const double duration = std::max(static_cast<double>(main.duration), 1e-3);
        // A long frame is cut at the cycle ends: 2.5 s of a looping 1 s cycle, begun at 0, gives
        // spans of 1, 1 and 0.5, with 1.5, 0.5 and 0 left after them.
        double left = dt;
        while (left > 0.0 && emitting_) {
            // A duration shortened mid-cycle leaves the clock past the end:
            // that cycle is over.
            const double span = std::min(left, std::max(duration - time_, 0.0));
            const double end = time_ + span;
            left -= span;
            if (emission.enabled && span > 0.0) EmitWindow(time_, end, left);
            time_ = end;
            if (time_ + kDueEpsilon >= duration) {
                if (main.loop) {
                    // The accumulator is not reset, so a fraction of a particle carries over into
                    // the next cycle.
                    time_ = 0.0;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    // A one-shot cycle clears only emitting_ at its end; the system counts as playing until its
    // last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
