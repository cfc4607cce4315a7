#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/particles/ParticleSystem.h"

// A particle burst that switches its object off a second after its first
// particle runs out, returning a pooled effect to its pool.
class ParticleFlyUI : public engine::Component {
public:
    engine::ParticleSystem* m_system = nullptr;
    std::vector<engine::Particle> m_particles;
    bool isSpawn = false;

    void Off();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

// An interface item that flies in a straight line to another one in 0.6 s,
// rests there a frame, then vanishes as the target pulses.
class ItemFlyOnUI : public engine::Component {
public:
    engine::Transform* rectTransform = nullptr;
    engine::Transform* target = nullptr;
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};

    void Fly(engine::Transform* targetFly);

private:
    engine::Routine Flight();
    engine::RoutineId flight_ = 0;
};
