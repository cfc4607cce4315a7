/*
 * Turns the particles of the ParticleSystem on the same object into one mesh of camera-facing
 * quads and queues it as a single draw. CollectDraws measures each particle's depth from the
 * current camera, orders the particles, fills the mesh that MeshFor keeps for that camera and
 * appends a DrawItem pointing at it. Vertices are written in world space, so the item carries no
 * transform of its own. The material and the order buffer are shared by all cameras and
 * overwritten by each collection.
 */
#include "engine/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

ParticleSystemRenderer::ParticleSystemRenderer() {
    castShadows = false;
    material_.name = "particles";
    material_.shader = MaterialShader::Unlit;
    material_.doubleSided = true;
}

Mesh& ParticleSystemRenderer::MeshFor(const Camera* camera) const {
    // A slot whose camera has died is dropped here; the slot made without a camera has forCamera
    // false and stays.
    std::erase_if(meshes_, [](const ViewMesh& v) { return v.forCamera && !v.camera; });
    for (ViewMesh& v : meshes_)
        if (v.forCamera == (camera != nullptr) && v.camera.get() == camera) return *v.mesh;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "particles of " + gameObject()->name();
    meshes_.push_back({Ref<const Camera>(camera), camera != nullptr, mesh});
    return *mesh;
}

void ParticleSystemRenderer::CollectDraws(std::vector<DrawItem>& out) const {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system || system->particleCount() == 0 || system->uiParticle()) return;

    material_.blend = blendMode;
    material_.texture = sprite ? sprite->texture : nullptr;
    const glm::vec4 r = sprite ? sprite->uvRect : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);

    // Without a camera (a collection outside a frame) the quads face -Z.
    const Camera* camera = Camera::current();
    glm::quat view(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 eye(0.0f);
    if (camera) {
        view = camera->transform()->rotation();
        eye = camera->transform()->position();
    }
    const glm::vec3 right = view * glm::vec3(1, 0, 0);
    const glm::vec3 up = view * glm::vec3(0, 1, 0);
    const glm::vec3 forward = view * glm::vec3(0, 0, 1);

    const glm::mat4 toWorld = system->simulationToWorld();
    // Particle size is one number, so it takes the mean of the three axis scales: scales of 1, 2
    // and 3 give a stretch of 2.
    const float stretch = (glm::length(glm::vec3(toWorld[0])) + glm::length(glm::vec3(toWorld[1])) +
                           glm::length(glm::vec3(toWorld[2]))) /
                          3.0f;
    const auto particles = system->GetParticles();
    const auto n = static_cast<std::uint32_t>(particles.size());
    order_.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const glm::vec3 c(toWorld * glm::vec4(particles[i].position, 1.0f));
        // Depth is measured along the view direction, not as distance from the eye, so particles
        // in one plane facing the camera tie.
        order_[i] = {glm::dot(c - eye, forward), i};
    }
    // Farthest first; equal depths keep birth order. (std::sort: a stable
    // sort would allocate every frame.)
    if (sortMode == ParticleSortMode::Distance)
        std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });

    Mesh& mesh = MeshFor(camera);
    mesh.positions.resize(4 * static_cast<std::size_t>(n));
    mesh.uvs.resize(mesh.positions.size());
    mesh.colors.resize(mesh.positions.size());
    // Indices depend only on the particle count, so an unchanged count keeps them. Quad 1 gets 4,
    // 5, 6 and 4, 6, 7.
    if (mesh.indices.size() != 6 * static_cast<std::size_t>(n)) {
        mesh.indices.resize(6 * static_cast<std::size_t>(n));
        for (std::uint32_t q = 0; q < n; ++q) {
            const std::uint32_t v = 4 * q;
            const std::uint32_t quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
            std::copy(quad, quad + 6, mesh.indices.begin() + 6 * q);
        }
    }
    // Corners bottom-left, top-left, top-right, bottom-right as the camera
    // sees them; uv (0, 0) is the image's top left.
    const glm::vec2 uvs[4] = {
        {r.x, r.y + r.w}, {r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}};
    const glm::vec2 offsets[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (std::uint32_t q = 0; q < n; ++q) {
        const Particle& p = particles[order_[q].second];
        const glm::vec3 c(toWorld * glm::vec4(p.position, 1.0f));
        const float h = 0.5f * p.size * stretch;
        const float a = -glm::radians(p.rotation);  // clockwise as the camera sees it
        // With a rotation of 90 degrees, a is -90: x becomes -up and y becomes right, a quarter
        // turn clockwise.
        const glm::vec3 x = (right * std::cos(a) + up * std::sin(a)) * h;
        const glm::vec3 y = (up * std::cos(a) - right * std::sin(a)) * h;
        for (int k = 0; k < 4; ++k) {
            const std::size_t v = 4 * static_cast<std::size_t>(q) + k;
            mesh.positions[v] = c + x * offsets[k].x + y * offsets[k].y;
            mesh.uvs[v] = uvs[k];
            mesh.colors[v] = p.color;
        }
    }
    mesh.MarkChanged();

    DrawItem item;
    // The item holds plain pointers to this component's mesh and material, so it must be used
    // while the component lives.
    item.mesh = &mesh;
    item.material = &material_;
    item.castShadows = false;
    out.push_back(item);
}

}  // namespace engine
