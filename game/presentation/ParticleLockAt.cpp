#include "game/presentation/ParticleLockAt.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"

void ParticleLockAt::OnEnable() {
    Init();
}

// Switched off with its object, the system stops with it: nothing it was
// asked for is alive any more. Disabled alone, the emitter keeps its count
// while the system plays on.
void ParticleLockAt::OnDisable() {
    if (particle && (!particle->isActiveAndEnabled() || particle->isStopped()))
        NumParticlesAlive = 0;
}

void ParticleLockAt::Init() {
    if (!particle) particle = GetComponent<engine::ParticleSystem>();
    if (!particle) return;
    const auto needed = static_cast<std::size_t>(particle->main.maxParticles);
    if (mParticles.size() < needed) mParticles.assign(needed, {});
    SetStartLifetime(particle->main.startLifetime.max);
}

void ParticleLockAt::SetStartLifetime(float value) {
    startLifetime = value;
    if (particle) particle->main.startLifetime = engine::MinMaxFloat(value);
}

void ParticleLockAt::SetTransfromParticle(engine::Transform* from) {
    if (!from) return;
    const glm::vec3 p = from->position();
    transform()->SetPosition({p.x, p.y, transform()->position().z});
}

void ParticleLockAt::SetFromPosition(const glm::vec3& position) {
    transform()->SetPosition(position);
}

void ParticleLockAt::SetTargetPosition(const glm::vec3& position) {
    if (target) target->SetPosition(position);
}

void ParticleLockAt::SetTargetTransform(engine::Transform* newTarget) {
    if (newTarget) target = newTarget;
}

void ParticleLockAt::StartEmitting(int count) {
    if (!particle) return;
    particle->emission.rateOverTime = static_cast<float>(count);
    NumParticlesAlive += count;
    particle->Play();
}

void ParticleLockAt::Emit(int count, engine::Transform* from, engine::Transform* newTarget) {
    if (newTarget) transform()->LookAt(newTarget->position(), glm::vec3(0, 1, 0));
    SetTransfromParticle(from);
    SetTargetTransform(newTarget);
    StartEmitting(count);
}

void ParticleLockAt::Emit(int count) {
    StartEmitting(count);
}

void ParticleLockAt::Emit(int count, const glm::vec3& fromPos) {
    SetFromPosition(fromPos);
    StartEmitting(count);
}

void ParticleLockAt::Pop() {
    engine::DoScale(target, 1.1f, 0.1f).OnComplete([t = target] {
        engine::DoScale(t, 1.0f, 0.1f);
    });
}

void ParticleLockAt::LateUpdate() {
    if (!particle) return;
    // A stopped system counts no live particles and homes nothing.
    if (particle->isStopped()) NumParticlesAlive = 0;
    if (!target || particle->isStopped()) return;
    // Follow the target in depth.
    const glm::vec3 targetWorld = target->position();
    targetPosition = {targetWorld.x, targetWorld.y, posZ};
    pos = transform()->localPosition;
    pos.z = targetWorld.z;
    transform()->localPosition = pos;
    // Read the live particles.
    numParticlesAlive = particle->GetParticles(mParticles);
    if (numParticlesAlive == 0) return;
    const glm::vec3 emitter = transform()->position();
    const float dt = engine::Time::deltaTime;
    // Home each one in on the target.
    for (int i = 0; i < numParticlesAlive; ++i) {
        engine::Particle& p = mParticles[static_cast<std::size_t>(i)];
        float& remaining = p.remainingLifetime;
        if (remaining < lockAtTime * startLifetime) {
            const float t = (lockAtTime - remaining) / lockAtTime;
            p.position += (targetPosition - p.position) * glm::clamp(t, 0.0f, 1.0f);
            if (isRotation) {
                const float dx = (targetWorld.x - emitter.x) - p.position.x;
                const float dy = (targetWorld.y - emitter.y) - p.position.y;
                const float aim = glm::degrees(std::atan2(-dy, dx)) + deltaAngle;
                p.rotation += (aim - p.rotation) * glm::clamp(t * dt * drift, 0.0f, 1.0f);
            }
            if (glm::distance(targetWorld, p.position) < distanceToKill) remaining = 0.0f;
        }
        if (remaining <= 0.1f) {
            remaining = 0.0f;
            for (const auto& handler : OnEmitDone)
                if (handler) handler(numParticlesAlive);
            Pop();
        }
    }
    // Every finished particle is written back, homing or not: otherwise one
    // that finished outside the homing window would live on and raise its
    // done event and pop again every frame until it ran out by itself.
    particle->SetParticles(mParticles, numParticlesAlive);
}
