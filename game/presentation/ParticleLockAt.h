#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/particles/ParticleSystem.h"

// Turns a particle system into an emitter whose particles home in on a
// target in the last part of their life, and make the target pop each time
// one finishes.
class ParticleLockAt : public engine::Component {
public:
    engine::Transform* target = nullptr;
    engine::ParticleSystem* particle = nullptr;
    float drift = 10.0f;
    float deltaAngle = 90.0f;
    float lockAtTime = 1.0f;
    float startLifetime = 5.0f;
    float distanceToKill = 0.025f;
    bool isRotation = false;
    float posZ = 0.0f;
    std::vector<engine::Particle> mParticles;
    std::vector<std::function<void(int)>> OnEmitDone{[](int) {}};
    int numParticlesAlive = 0;
    int NumParticlesAlive = 0;
    glm::vec3 targetPosition{0.0f};
    glm::vec3 pos{0.0f};

    void Init();
    float StartLifetime() const { return startLifetime; }
    void SetStartLifetime(float value);
    void SetTransfromParticle(engine::Transform* from);
    void SetFromPosition(const glm::vec3& position);
    void SetTargetPosition(const glm::vec3& position);
    void SetTargetTransform(engine::Transform* newTarget);

    void Emit(int count, engine::Transform* from, engine::Transform* newTarget);
    void Emit(int count);
    void Emit(int count, const glm::vec3& fromPos);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void StartEmitting(int count);
    void Pop();
};
