/*
 * Turns the live cameras, lights and renderables into the per-camera draw lists of a frame.
 * Components enter a registry for their kind on construction and leave it on destruction;
 * Frame3D::Collect walks those lists, sorts the cameras and fills one CameraView for each. While
 * it gathers a camera's draws, that camera and its detail view are published through file-level
 * variables, which MeshRenderer::CollectDraws reads to choose a mesh. The registries and those
 * variables are shared without a lock, so collection must not overlap with creating or destroying
 * components.
 */
#include "engine/render/Scene3D.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The components of each kind in creation order. They join in their
// constructor and leave in their destructor, so a frame never walks the
// whole object list to find them.
template <class T>
std::vector<T*>& Registry() {
    static std::vector<T*> members;
    return members;
}

template <class T>
void Join(T* member) {
    Registry<T>().push_back(member);
}

template <class T>
void Leave(T* member) {
    std::erase(Registry<T>(), member);
}

bool Sees(std::uint32_t mask, int layer) {
    // The range test comes first because shifting a 32-bit value by a negative amount or by 32 and
    // more is undefined. A mask of 5 sees layers 0 and 2 but not 1.
    return layer >= 0 && layer < 32 && (mask >> layer) & 1u;
}

glm::vec3 Linear(const glm::vec4& srgb) {
    // Approximates the sRGB curve with a plain power, so 0.5 becomes about 0.22; alpha is dropped.
    return glm::pow(glm::vec3(srgb), glm::vec3(2.2f));
}

LightData ToLightData(const Light& light) {
    LightData data;
    data.direction = glm::normalize(light.transform()->forward());
    data.color = Linear(light.color) * light.intensity;
    data.skyColor = Linear(light.skyColor) * light.ambientIntensity;
    data.groundColor = Linear(light.groundColor) * light.ambientIntensity;
    // A strength of 0 or less would darken nothing, so it counts as having no shadows.
    data.shadows = light.shadows && light.shadowStrength > 0.0f;
    data.shadowStrength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
    data.shadowDistance = light.shadowDistance;
    return data;
}

}  // namespace

Camera::Camera() {
    Join(this);
}
Camera::~Camera() {
    Leave(this);
}

namespace {
const Camera* collectingCamera = nullptr;
DetailView collectingDetail;
}  // namespace

const Camera* Camera::current() {
    return collectingCamera;
}

const DetailView* Camera::currentDetailView() {
    return collectingCamera ? &collectingDetail : nullptr;
}

Camera* Camera::main() {
    Camera* found = nullptr;
    // The strict comparison keeps the camera created first when depths are equal, which is also
    // the one Collect's stable sort puts first.
    for (Camera* camera : Registry<Camera>())
        if (camera->gameObject() && camera->isActiveAndEnabled() && !camera->targetTexture &&
            (!found || camera->depth < found->depth))
            found = camera;
    return found;
}
Light::Light() {
    Join(this);
}
Light::~Light() {
    Leave(this);
}
Renderable::Renderable() {
    Join(this);
}
Renderable::~Renderable() {
    Leave(this);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // GL's eye space looks down -Z in a right-handed frame; ours looks down
    // +Z in a left-handed one, so the camera's Z is flipped.
    const glm::mat4 world = transform()->localToWorldMatrix();
    // Rebuilt from position and rotation alone, so a scale on the object or its parents does not
    // stretch the view.
    const glm::mat4 unscaled = glm::translate(glm::mat4(1.0f), glm::vec3(world[3])) *
                               glm::mat4_cast(transform()->rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(unscaled);
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (narrowestAspect <= 0.0f || aspect <= 0.0f || aspect >= narrowestAspect) return fieldOfView;
    // Keeps the horizontal extent of the narrowest aspect by widening the vertical half-angle's
    // tangent. With a 60 degree field, a narrowestAspect of 1 and an aspect of 0.5, the tangent
    // goes from 0.577 to 1.155 and the field becomes about 98 degrees.
    const float half = std::tan(glm::radians(fieldOfView) * 0.5f) * narrowestAspect / aspect;
    return glm::degrees(2.0f * std::atan(half));
}

float Camera::AspectOn(glm::vec2 targetSize) const {
    // The floor of one pixel keeps the division valid for an empty viewport or target. Half the
    // width of a 1920 x 1080 target gives 960 / 1080, about 0.89.
    const float width = std::max(1.0f, rect.z * targetSize.x);
    const float height = std::max(1.0f, rect.w * targetSize.y);
    return width / height;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(VerticalFieldOfView(aspect)), aspect, nearClipPlane,
                            farClipPlane);
}

void MeshRenderer::CollectDraws(std::vector<DrawItem>& out) const {
    if (!mesh) return;
    const glm::mat4 world = transform()->localToWorldMatrix();
    const Mesh* drawn = mesh.get();
    const DetailLevels& levels = mesh->detail;
    // Outside a collection there is no view to measure against, so the full mesh is drawn and the
    // remembered level stays as it was.
    if (const DetailView* view = Camera::currentDetailView(); view && !levels.empty()) {
        const Bounds& box = mesh->bounds();
        detailLevel_ = PickDetailLevel(
            levels.thresholds,
            ScreenCoverage(LongestSide(box), (box.min + box.max) * 0.5f, world, *view),
            detailLevel_);
        // Level 0 is the mesh itself, level n is entry n - 1 of the coarser meshes, and anything
        // past the last is too small to draw. With two coarser meshes, level 2 draws the second
        // and level 3 draws nothing.
        if (detailLevel_ > static_cast<int>(levels.meshes.size())) return;
        if (detailLevel_ > 0)
            drawn = levels.meshes[static_cast<std::size_t>(detailLevel_ - 1)].get();
    }
    // The item holds bare pointers, so the mesh and material must stay alive until the frame has
    // been drawn.
    DrawItem item{world, drawn, material.get(), castShadows};
    item.source = this;
    out.push_back(item);
}

void Frame3D::Collect(glm::ivec2 drawableSize, const std::function<bool(const Camera&)>& drawn) {
    // Kept from frame to frame, so that a steady frame allocates nothing.
    static std::vector<Camera*> cameras;
    cameras.clear();
    for (Camera* camera : Registry<Camera>())
        if (camera->gameObject() && camera->isActiveAndEnabled() && (!drawn || drawn(*camera)))
            cameras.push_back(camera);
    // Render textures are drawn first so the screen's cameras and interface
    // can show them in the same frame. A stable insertion sort of a few
    // cameras: std::stable_sort takes a buffer from the heap.
    const auto before = [](const Camera* a, const Camera* b) {
        const bool aTarget = a->targetTexture != nullptr;
        const bool bTarget = b->targetTexture != nullptr;
        if (aTarget != bTarget) return aTarget;
        return a->depth < b->depth;
    };
    // Swapping only on a strict "before" leaves equal cameras in creation order. Depths 2, 0, 1
    // become 0, 2, 1 and then 0, 1, 2.
    for (std::size_t i = 1; i < cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && before(cameras[j], cameras[j - 1]); --j)
            std::swap(cameras[j], cameras[j - 1]);

    // Views keep their draw lists from the last frame, so steady scenes do
    // not allocate.
    views.resize(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const Camera& camera = *cameras[i];
        CameraView& view = views[i];
        view.target = camera.targetTexture ? camera.targetTexture->texture() : nullptr;
        const glm::vec2 targetSize = view.target
                                         ? glm::vec2(view.target->width, view.target->height)
                                         : glm::vec2(drawableSize);
        view.view = camera.worldToCameraMatrix();
        view.projection = camera.ProjectionMatrix(camera.AspectOn(targetSize));
        view.position = camera.transform()->position();
        view.nearClip = camera.nearClipPlane;
        view.farClip = camera.farClipPlane;
        view.clearColor = camera.clearColor;
        view.clear = camera.clearFlags;
        view.rect = camera.rect;

        // Views are reused, so last frame's light must go first; otherwise a camera that no light
        // matches would keep it.
        view.light.reset();
        for (const Light* light : Registry<Light>()) {
            if (light->gameObject() && light->isActiveAndEnabled() &&
                (light->cullingMask & camera.cullingMask) != 0) {
                view.light = ToLightData(*light);
                break;
            }
        }

        view.draws.clear();
        // Has to be set before the renderables are asked, since they read it through
        // Camera::current and currentDetailView. The detail view takes the viewport's height in
        // pixels: a rect height of 0.5 on a 1080 pixel target gives 540.
        collectingCamera = &camera;
        collectingDetail = DetailView::Of(view.view, view.projection,
                                          std::max(1.0f, camera.rect.w * targetSize.y));
        for (const Renderable* renderable : Registry<Renderable>()) {
            const GameObject* object = renderable->gameObject();
            if (!object || !renderable->isActiveAndEnabled() ||
                !Sees(camera.cullingMask, object->layer))
                continue;
            renderable->CollectDraws(view.draws);
        }
        // Ends the publication, so code running outside the collection gets no camera rather than
        // the last one.
        collectingCamera = nullptr;
    }
}

}  // namespace engine
