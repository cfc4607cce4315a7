/*
 * Pulls live particles towards a target transform. Each Update with a target set, Attract copies
 * the particles out, brings the target into their space, moves each one and writes them back.
 * Attracted chooses the step for the movement mode and MoveTowards caps its length. OnEnable
 * re-arms the completion action, which completeMove keeps from running again for later particles.
 */
#include "game/presentation/ParticleMoveTarget.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void ParticleMoveTarget::SetInfoMove(engine::Transform* _target, std::function<void()> _action) {
    TargetMove = _target;
    actionMoveComplete = std::move(_action);
}

void ParticleMoveTarget::OnEnable() {
    completeMove = false;
    if (!m_ParticleSystem) {
        engine::Log::Error("No particle system attached to particle attractor script");
        SetEnabled(false);
        return;
    }
    _uiParticle = nullptr;
    // Climbs from the system itself to the nearest object with a UIParticle and stops there, even
    // when that one does not contain the system; the scale correction in Attract is then skipped.
    for (engine::Transform* t = m_ParticleSystem->transform(); t; t = t->parent()) {
        if (auto* ui = t->gameObject()->GetComponent<engine::UIParticle>()) {
            if (ui->Contains(m_ParticleSystem)) _uiParticle = ui;
            break;
        }
    }
}

void ParticleMoveTarget::OnDisable() {
    _uiParticle = nullptr;
}

void ParticleMoveTarget::Update() {
    if (TargetMove) Attract();
}

glm::vec3 ParticleMoveTarget::MoveTowards(glm::vec3 c, glm::vec3 aim, float step) {
    const glm::vec3 delta = aim - c;
    const float distance = glm::length(delta);
    // Returning the aim itself prevents overshoot and keeps a zero distance out of the division
    // below.
    if (distance <= step || distance == 0.0f) return aim;
    return c + delta / distance * step;
}

glm::vec3 ParticleMoveTarget::Attracted(glm::vec3 c, glm::vec3 d, float duration,
                                        float time) const {
    const float f = glm::clamp(time / duration, 0.0f, 1.0f);
    switch (m_Movement) {
        case Movement::Linear:
            // Ignores the particle's age. The step is per frame, not per second: a budget of 1
            // over a duration of 2 moves 0.5 each frame.
            return MoveTowards(c, d, m_MaxSpeed / duration);
        case Movement::Smooth:
            // The fraction grows with age and applies to the distance still left, so the pull
            // strengthens over time. At distance 10 and fraction 0.3 the wish is 3, which a budget
            // of 1 cuts to 1.
            return MoveTowards(c, c + (d - c) * f, m_MaxSpeed);
        case Movement::Sphere: {
            // Direction by angle about the origin, length linearly.
            const float lc = glm::length(c), ld = glm::length(d);
            glm::vec3 aim = c + (d - c) * f;
            // A point at the origin has no direction, so the straight-line aim above stands.
            if (lc > 1e-6f && ld > 1e-6f) {
                const glm::vec3 a = c / lc, b = d / ld;
                const float angle = std::acos(glm::clamp(glm::dot(a, b), -1.0f, 1.0f));
                glm::vec3 dir = b;
                // Nearly equal directions would divide by a sine close to zero, so the target's
                // direction is used as it is.
                if (angle > 1e-5f)
                    dir =
                        (std::sin((1 - f) * angle) * a + std::sin(f * angle) * b) / std::sin(angle);
                aim = dir * (lc + (ld - lc) * f);
            }
            return MoveTowards(c, aim, m_MaxSpeed);
        }
    }
    return c;
}

void ParticleMoveTarget::Attract() {
    // Nothing to steer without live particles.
    if (!m_ParticleSystem || m_ParticleSystem->particleCount() == 0) return;
    // Read the live particles.
    const auto n = static_cast<std::size_t>(m_ParticleSystem->particleCount());
    // Grows but never shrinks, so n rather than the buffer's size bounds the loop and the
    // write-back.
    if (particles_.size() < n) particles_.resize(n);
    m_ParticleSystem->GetParticles(particles_);
    glm::vec3 destination = TargetMove->position();
    if (m_ParticleSystem->main.simulationSpace == engine::SimulationSpace::Local)
        destination = m_ParticleSystem->transform()->InverseTransformPoint(destination);
    if (_uiParticle && _uiParticle->isActiveAndEnabled())
        destination = destination * _uiParticle->transform()->localScale / _uiParticle->scale3D;
    // Steer each one towards the target.
    for (std::size_t i = 0; i < n; ++i) {
        engine::Particle& p = particles_[i];
        const float distance = glm::distance(p.position, destination);
        if (p.remainingLifetime > 0.0f && distance < m_DestinationRadius) {
            // Zero life retires the particle once the array is written back.
            p.remainingLifetime = 0.0f;
            continue;
        }
        if (distance < 1.0f && !completeMove) {
            completeMove = true;  // before the action, which may spawn again
            if (actionMoveComplete) actionMoveComplete();
        }
        const float life = p.startLifetime;
        const float delayTime = life * m_DelayRate;
        const float duration = life - delayTime;
        // Time since the delay ended: with a life of 2 and a rate of 0.25 the delay is 0.5 and the
        // duration 1.5, so at 1 remaining this is 0.5.
        const float time = std::max(0.0f, life - p.remainingLifetime - delayTime);
        // Particles still in their delay keep their own motion. This also keeps a rate of 1, whose
        // duration is zero, away from the division in Attracted.
        if (time == 0.0f) continue;
        p.position = Attracted(p.position, destination, duration, time);
        // Halved every frame, from 8 to 4 to 2, so the particle's own drift dies out and the pull
        // takes over.
        p.velocity *= 0.5f;
    }
    // Write them back.
    m_ParticleSystem->SetParticles(particles_, static_cast<int>(n));
}
