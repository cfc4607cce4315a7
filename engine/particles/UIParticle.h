#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

class ParticleSystem;

// Draws particle systems inside an interface canvas, in the canvas's place
// among its graphics, as flat quads facing the screen. The particle image is
// the sprite of the ParticleSystemRenderer beside each system (a solid quad
// without one); that renderer stays out of the 3D pass meanwhile.
//
// Particles are authored in small units and drawn scale3D times larger. The
// object's own local scale is taken out again: particle coordinates times
// particleScale() are drawn coordinates, so a point of the canvas converts
// into particle coordinates by the inverse (what attraction effects do):
//   local particles:  the system's transform, then particleScale();
//   world particles:  canvas world units (framebuffer pixels) over
//                     particleScale(), so their speeds are in those units.
// The object may carry a plain Transform: it needs no rectangle.
class UIParticle : public Graphic {
public:
    UIParticle() { raycastTarget = false; }

    // Drawn in this order. Left empty, it is filled with the systems on this
    // object and below when the component is enabled.
    std::vector<Ref<ParticleSystem>> particles;
    glm::vec3 scale3D{1.0f};

    float scale() const { return scale3D.x; }
    void SetScale(float scale) { scale3D = glm::vec3(scale); }

    // The list becomes the systems on this object and below (inactive ones
    // too), in hierarchy order.
    void RefreshParticles();
    bool Contains(const ParticleSystem* system) const;
    // scale3D divided component-wise by the local scale.
    glm::vec3 particleScale() const;

    void PopulateUI(UIQuadSink& sink, const glm::vec4& tint) const override;

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // Tells each listed system that this component draws it.
    void Claim();
};

}  // namespace engine
