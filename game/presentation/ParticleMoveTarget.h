#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UIParticle.h"

// Steers the live particles of a system onto a target and reports the
// arrival of the first one (the money stream pays its income then).
class ParticleMoveTarget : public engine::Component {
public:
    enum class Movement { Linear = 0, Smooth = 1, Sphere = 2 };

    engine::ParticleSystem* m_ParticleSystem = nullptr;
    float m_DestinationRadius = 1.0f;  // closer than this, a particle is removed
    float m_DelayRate = 0.0f;          // part of a particle's life before it is drawn in
    float m_MaxSpeed = 1.0f;           // the step budget of one frame
    Movement m_Movement = Movement::Linear;
    engine::Transform* TargetMove = nullptr;
    std::function<void()> actionMoveComplete;
    bool completeMove = false;
    engine::UIParticle* _uiParticle = nullptr;

    float delay() const { return m_DelayRate; }
    void setDelay(float v) { m_DelayRate = v; }
    float maxSpeed() const { return m_MaxSpeed; }
    void setMaxSpeed(float v) { m_MaxSpeed = v; }
    Movement movement() const { return m_Movement; }
    void setMovement(Movement v) { m_Movement = v; }

    void SetInfoMove(engine::Transform* _target, std::function<void()> _action);
    // One frame of attraction.
    void Attract();

    // c moved straight towards `aim` by at most `step`.
    static glm::vec3 MoveTowards(glm::vec3 c, glm::vec3 aim, float step);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    glm::vec3 Attracted(glm::vec3 c, glm::vec3 d, float duration, float time) const;
    std::vector<engine::Particle> particles_;
};
