// Effect templates: what each reward effect looks like and how long it lives.
#include "content/scenes/Effects.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/UIParticle.h"
#include "engine/ui/UIDraw.h"
#include "game/core/SCR_Pool.h"
#include "game/presentation/ParticleFlyUI.h"
#include "game/presentation/ParticleMoveTarget.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

// Particles drawn in the interface are authored in units of a hundred
// canvas units, so speeds and the arrival distance read as small numbers.
constexpr float kUIParticleScale = 100.0f;

ParticleSystem* Particles(GameObject& root, const char* sprite, engine::BlendMode blend) {
    auto* ps = root.AddComponent<ParticleSystem>();
    auto* renderer = root.AddComponent<engine::ParticleSystemRenderer>();
    renderer->sprite = engine::SpriteLibrary::Get(sprite);
    renderer->blendMode = blend;
    return ps;
}

engine::TemplateRef Template(std::string name, std::function<void(GameObject&)> build) {
    return std::make_shared<engine::ObjectTemplate>(
        engine::ObjectTemplate{std::move(name), std::move(build)});
}

// Coins burst out of the middle of the screen, then are drawn in to the
// money icon; the first to arrive pays.
engine::TemplateRef IncomeMoney() {
    return Template("fxIncomeMoney", [](GameObject& root) {
        ParticleSystem* ps = Particles(root, "icon_coin", engine::BlendMode::Alpha);
        ps->main.loop = false;
        ps->main.duration = 0.2f;
        ps->main.startLifetime = {1.3f, 1.5f};
        ps->main.startSpeed = {2.5f, 4.5f};
        ps->main.startSize = {0.55f, 0.75f};
        ps->main.startRotation = {-25.0f, 25.0f};
        ps->main.maxParticles = 12;
        ps->main.simulationSpace = engine::SimulationSpace::Local;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, 7}};
        ps->shape.shapeType = ParticleSystem::ShapeType::Circle;
        ps->shape.radius = 0.3f;
        ps->limitVelocityOverLifetime = {true, 2.5f};
        auto* ui = root.AddComponent<engine::UIParticle>();
        ui->SetScale(kUIParticleScale);
        auto* move = root.AddComponent<ParticleMoveTarget>();
        move->m_ParticleSystem = ps;
        // Removal must stay inside the arrival distance of 1, or every coin
        // would vanish before it could report and no income would be paid.
        move->m_DestinationRadius = 0.45f;
        move->m_DelayRate = 0.15f;
        move->m_MaxSpeed = 0.5f;
        move->m_Movement = ParticleMoveTarget::Movement::Smooth;
        // Outlasts the flight, so the pool reuses the stream instead of
        // growing with every income tick.
        root.AddComponent<OffPool>()->timeOff = 1.8f;
    });
}

// A sparkle burst at the bought stat's button.
engine::TemplateRef UpgradeBurst() {
    return Template("fxUpgrade", [](GameObject& root) {
        ParticleSystem* ps = Particles(root, "sparkle", engine::BlendMode::Additive);
        ps->main.loop = false;
        ps->main.duration = 0.3f;
        ps->main.startLifetime = {0.45f, 0.7f};
        ps->main.startSpeed = {3.0f, 6.0f};
        ps->main.startSize = {0.3f, 0.6f};
        ps->main.maxParticles = 30;
        ps->main.startColor = {{1.0f, 0.95f, 0.5f, 1.0f}, {1.0f, 0.75f, 0.25f, 1.0f}};
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, 22}};
        ps->shape.shapeType = ParticleSystem::ShapeType::Circle;
        ps->shape.radius = 0.2f;
        ps->limitVelocityOverLifetime = {true, 4.0f};
        ps->sizeOverLifetime = {true, engine::Curve::Linear(1.0f, 0.2f)};
        ps->colorOverLifetime = {true, engine::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0})};
        root.AddComponent<engine::UIParticle>()->SetScale(kUIParticleScale);
        root.AddComponent<ParticleFlyUI>();
        root.AddComponent<OffPool>()->timeOff = 2.0f;
    });
}

// A burst in the part's colour around the trainee.
engine::TemplateRef PartBurst(const char* name, glm::vec4 color) {
    return Template(name, [color](GameObject& root) {
        ParticleSystem* ps = Particles(root, "glow", engine::BlendMode::Additive);
        root.transform()->localPosition = {0.0f, 1.0f, 0.0f};
        ps->main.loop = false;
        ps->main.duration = 0.3f;
        ps->main.startLifetime = {0.6f, 1.0f};
        ps->main.startSpeed = {1.5f, 3.0f};
        ps->main.startSize = {0.15f, 0.35f};
        ps->main.maxParticles = 60;
        ps->main.gravityModifier = -0.1f;
        ps->main.startColor = {color, glm::vec4(1.0f)};
        ps->main.simulationSpace = engine::SimulationSpace::World;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, 45}};
        ps->shape.shapeType = ParticleSystem::ShapeType::Sphere;
        ps->shape.radius = 0.6f;
        ps->limitVelocityOverLifetime = {true, 2.0f};
        ps->colorOverLifetime = {true, engine::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0})};
        root.AddComponent<ParticleFlyUI>();
        root.AddComponent<OffPool>()->timeOff = 2.5f;
    });
}

// A dust cloud where a keg lands.
engine::TemplateRef KegDust() {
    return Template("fxKegDust", [](GameObject& root) {
        ParticleSystem* ps = Particles(root, "glow", engine::BlendMode::Alpha);
        ps->main.loop = false;
        ps->main.duration = 0.2f;
        ps->main.startLifetime = {0.8f, 1.3f};
        ps->main.startSpeed = {0.8f, 2.0f};
        ps->main.startSize = {0.5f, 1.1f};
        ps->main.maxParticles = 40;
        ps->main.startColor = {{0.72f, 0.62f, 0.48f, 0.8f}, {0.55f, 0.48f, 0.4f, 0.7f}};
        ps->main.simulationSpace = engine::SimulationSpace::World;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, 28}};
        ps->shape.shapeType = ParticleSystem::ShapeType::Hemisphere;
        ps->shape.radius = 0.4f;
        root.transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // the dome opens upwards
        ps->limitVelocityOverLifetime = {true, 2.5f};
        ps->sizeOverLifetime = {true, engine::Curve::Linear(0.6f, 1.6f)};
        ps->colorOverLifetime = {true, engine::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0})};
        root.AddComponent<ParticleFlyUI>();
        root.AddComponent<OffPool>()->timeOff = 2.0f;
    });
}

}  // namespace

EffectTemplates MakeEffectTemplates() {
    return {IncomeMoney(),
            {UpgradeBurst(), KegDust(), PartBurst("fxArm", {1.0f, 0.45f, 0.35f, 1.0f}),
             PartBurst("fxLeg", {0.35f, 0.65f, 1.0f, 1.0f}),
             PartBurst("fxBody", {0.45f, 0.95f, 0.45f, 1.0f})}};
}
