/*
 * Two components that end an effect by switching off its object. ParticleFlyUI polls its particles
 * each frame and schedules the switch-off when one is nearly spent; ItemFlyOnUI moves its
 * transform in a coroutine and switches off on arrival.
 */
#include "game/presentation/ParticleFlyUI.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/presentation/AnimHelpers.h"

void ParticleFlyUI::Awake() {
    m_system = GetComponent<engine::ParticleSystem>();
}

void ParticleFlyUI::OnEnable() {
    // Re-arms the check in LateUpdate, which schedules at most one switch-off while this flag is
    // set.
    isSpawn = false;
}

// A switch-off scheduled in an earlier use must not cut a reused effect short.
void ParticleFlyUI::OnDisable() {
    CancelInvoke(&ParticleFlyUI::Off);
}

void ParticleFlyUI::LateUpdate() {
    if (!m_system || !m_system->isPlaying()) return;
    const auto needed = static_cast<std::size_t>(m_system->main.maxParticles);
    // The buffer only grows, so it may be longer than the live count; the loop is bounded by count
    // instead.
    if (m_particles.size() < needed) m_particles.assign(needed, {});
    const int count = m_system->GetParticles(m_particles);
    for (int i = 0; i < count && !isSpawn; ++i) {
        if (m_particles[static_cast<std::size_t>(i)].remainingLifetime < 0.1f) {
            Invoke(&ParticleFlyUI::Off, 1.0f);
            isSpawn = true;
        }
    }
}

void ParticleFlyUI::Off() {
    gameObject()->SetActive(false);
}

void ItemFlyOnUI::Fly(engine::Transform* targetFly) {
    rectTransform = transform();
    start = rectTransform->position();
    target = targetFly;
    // Sampled once: a target that moves during the flight is not followed.
    end = target->position();
    // A second call replaces a flight still under way, so two coroutines never fight over the
    // position.
    StopCoroutine(flight_);
    flight_ = StartCoroutine(Flight());
}

engine::Routine ItemFlyOnUI::Flight() {
    // Constant speed, straight line, 0.6 s.
    float time = 0.0f;
    while (time <= 0.6f) {
        time += engine::Time::deltaTime;
        // The last frame usually oversteps 0.6 s; at 0.61 s the clamp holds the fraction at 1,
        // exactly on the end point.
        rectTransform->SetPosition(start + (end - start) * glm::clamp(time / 0.6f, 0.0f, 1.0f));
        co_await engine::Wait::Frame();
    }
    // Arrival: the target pulses and the effect goes back to its pool.
    if (auto* pulse = target->gameObject()->GetComponent<IconScale>()) pulse->Scale();
    gameObject()->SetActive(false);
    flight_ = 0;
}
