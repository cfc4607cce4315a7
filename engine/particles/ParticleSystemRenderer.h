#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Scene3D.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ParticleSortMode {
    None,      // birth order: enough for additive particles, which blend in any order
    Distance,  // back to front from the camera, for alpha blending
};

// Draws the ParticleSystem on its object in the 3D pass: one unlit quad per
// particle, turned to face the camera being drawn, rotated by the particle's
// rotation. It builds one small mesh per camera each frame. While a
// UIParticle draws the system, this renderer draws nothing.
class ParticleSystemRenderer : public Renderable {
public:
    ParticleSystemRenderer();

    SpriteRef sprite;  // the particle image; none: solid quads
    BlendMode blendMode = BlendMode::Alpha;
    ParticleSortMode sortMode = ParticleSortMode::Distance;

    // The material the quads are drawn with (unlit, double-sided, the
    // sprite's texture and the blend mode), as of the last collection.
    const Material& material() const { return material_; }

    void CollectDraws(std::vector<DrawItem>& out) const override;

private:
    struct ViewMesh {
        Ref<const Camera> camera;
        bool forCamera = false;  // false: the slot for a collection without a camera
        MeshRef mesh;
    };
    Mesh& MeshFor(const Camera* camera) const;

    mutable Material material_;
    mutable std::vector<ViewMesh> meshes_;
    mutable std::vector<std::pair<float, std::uint32_t>> order_;  // view depth, particle index
};

}  // namespace engine
