#include "engine/particles/UIParticle.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"

namespace engine {

void UIParticle::OnEnable() {
    if (particles.empty()) RefreshParticles();
    Claim();
}

void UIParticle::LateUpdate() {
    // Systems added to the list since the last frame are drawn from now on;
    // this runs before the particles step, which emits in the drawn frame.
    Claim();
}

void UIParticle::OnDisable() {
    for (const Ref<ParticleSystem>& system : particles)
        if (system && system->drawnBy_.get() == this) system->drawnBy_.reset();
}

void UIParticle::Claim() {
    for (const Ref<ParticleSystem>& system : particles)
        if (system) system->drawnBy_ = Ref<UIParticle>(this);
}

void UIParticle::RefreshParticles() {
    particles.clear();
    for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        particles.emplace_back(system);
    if (isActiveAndEnabled()) Claim();
}

bool UIParticle::Contains(const ParticleSystem* system) const {
    return system && std::any_of(particles.begin(), particles.end(),
                                 [system](const Ref<ParticleSystem>& r) { return r == system; });
}

glm::vec3 UIParticle::particleScale() const {
    // A zero scale would make particle coordinates infinite; it draws
    // nothing instead.
    const glm::vec3 local = transform()->localScale;
    glm::vec3 out(0.0f);
    for (int i = 0; i < 3; ++i)
        if (std::abs(local[i]) > 1e-6f) out[i] = scale3D[i] / local[i];
    return out;
}

void UIParticle::PopulateUI(UIQuadSink& sink, const glm::vec4& tint) const {
    const glm::vec3 scale = particleScale();
    for (const Ref<ParticleSystem>& ref : particles) {
        const ParticleSystem* system = ref.get();
        if (!system || !system->isActiveAndEnabled() || system->particleCount() == 0) continue;
        const auto* renderer = system->GetComponent<ParticleSystemRenderer>();
        const Sprite* sprite = renderer ? renderer->sprite.get() : nullptr;
        const TextureRef texture = sprite ? sprite->texture : nullptr;
        const glm::vec4 r = sprite ? sprite->uvRect : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
        // Corners bottom-left, top-left, top-right, bottom-right; uv (0, 0)
        // is the image's top left.
        const glm::vec2 uvs[4] = {
            {r.x, r.y + r.w}, {r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}};

        glm::mat4 toCanvas = system->main.simulationSpace == SimulationSpace::Local
                                 ? system->transform()->localToWorldMatrix()
                                 : glm::mat4(1.0f);
        toCanvas = glm::scale(toCanvas, scale);
        // Quads face the screen whatever the system's orientation; their
        // size follows the mapping's stretch along x and y.
        const float stretchX = glm::length(glm::vec3(toCanvas[0]));
        const float stretchY = glm::length(glm::vec3(toCanvas[1]));
        for (const Particle& p : system->GetParticles()) {
            const glm::vec4 color = p.color * tint;
            if (color.a <= 0.0f || p.size <= 0.0f) continue;
            const glm::vec2 c(toCanvas * glm::vec4(p.position, 1.0f));
            const float hx = 0.5f * p.size * stretchX, hy = 0.5f * p.size * stretchY;
            const float a = -glm::radians(p.rotation);  // clockwise on screen
            const float cs = std::cos(a), sn = std::sin(a);
            auto corner = [&](float ox, float oy) {
                return c + glm::vec2(ox * cs - oy * sn, ox * sn + oy * cs);
            };
            const glm::vec2 corners[4] = {corner(-hx, -hy), corner(-hx, hy), corner(hx, hy),
                                          corner(hx, -hy)};
            sink.Quad(texture, corners, uvs, color);
        }
    }
}

}  // namespace engine
