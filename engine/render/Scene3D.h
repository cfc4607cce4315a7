#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/DetailLevel.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMesh.h"

namespace engine {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

enum class CameraClear {
    SolidColor,  // colour and depth
    DepthOnly,   // draws over what earlier cameras left
    Nothing,
};

// Looks along its object's forward (+Z) axis with +Y up. Cameras draw in
// ascending depth; each draws the renderers whose object layer is in its
// culling mask. A camera with a target texture draws into it instead of the
// screen, before every screen camera, with its own clear colour (alpha
// included, so a character can stand on a see-through background), mask and
// viewport rect within the texture.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    // Above 0: on a view narrower than this aspect (width / height), as a
    // tall phone's, the vertical field grows so the view is as wide as it
    // would be at this aspect; a scene framed for it keeps its sides.
    float narrowestAspect = 0.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};  // sRGB
    CameraClear clearFlags = CameraClear::SolidColor;
    std::uint32_t cullingMask = kAllLayers;  // bit n: layer n
    float depth = 0.0f;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport x, y, w, h in 0..1, origin bottom left
    RenderTextureRef targetTexture;          // empty: the screen

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The aspect of this camera's viewport on a target of a size in pixels
    // (at least a pixel on each side).
    float AspectOn(glm::vec2 targetSize) const;
    // The vertical field of view in degrees at an aspect, after
    // narrowestAspect.
    float VerticalFieldOfView(float aspect) const;

    // The camera whose view Frame3D::Collect is gathering, for renderers that
    // turn to face it (billboards); none outside the collection.
    static const Camera* current();
    // That camera's view, for renderers that pick a detail level by their
    // size on screen; none outside the collection.
    static const DetailView* currentDetailView();
    // The camera the scene is seen through: of the active cameras that draw
    // to the screen, the one drawn first (lowest depth); none without one.
    static Camera* main();
};

// A directional light (shining along its object's forward axis) with the
// hemisphere ambient of the scene around it. A camera is lit by the first
// light whose culling mask shares a layer with its own.
class Light : public Component {
public:
    Light();
    ~Light() override;

    glm::vec4 color{1.0f, 0.96f, 0.90f, 1.0f};  // sRGB
    float intensity = 1.0f;
    glm::vec4 skyColor{0.72f, 0.78f, 0.88f, 1.0f};     // ambient from above, sRGB
    glm::vec4 groundColor{0.42f, 0.38f, 0.36f, 1.0f};  // ambient from below, sRGB
    float ambientIntensity = 0.6f;
    bool shadows = true;
    float shadowStrength = 0.6f;   // 0 no darkening .. 1 no direct light in shadow
    float shadowDistance = 25.0f;  // shadows are drawn this far from the camera
    std::uint32_t cullingMask = kAllLayers;
};

// One mesh drawn once: what a renderer hands to the 3D pass.
struct DrawItem {
    glm::mat4 localToWorld{1.0f};
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    bool castShadows = true;
    // Set for a deformed mesh (its mesh is skin->mesh); lives until the
    // next collection.
    const SkinPose* skin = nullptr;
    // A coarser level of a deformed mesh on the same skin, which the light's
    // view draws instead: a shadow shows only the outline, and on a software
    // rasteriser each triangle of a moving caster costs the main thread again
    // in its map. Drawn whole, whatever run of the mesh the item draws.
    // Empty: the mesh itself.
    const Mesh* shadowMesh = nullptr;
    // A run of the index list (of the vertices, for a mesh without indices);
    // a count of 0 draws the whole mesh.
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // The renderable that made it, when its picture may be kept from frame
    // to frame while nothing about it changes (see StaticLayer); empty for
    // draws that change by nature every frame (bent meshes, particles).
    const void* source = nullptr;
};

// Anything the 3D pass draws. Subclasses say what they draw this frame.
class Renderable : public Component {
public:
    Renderable();
    ~Renderable() override;

    bool castShadows = true;

    virtual void CollectDraws(std::vector<DrawItem>& out) const = 0;
};

// Draws one mesh with one material at its object's transform. An empty
// material draws plain white.
class MeshRenderer : public Renderable {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshRef mesh, MaterialRef material)
        : mesh(std::move(mesh)), material(std::move(material)) {}

    MeshRef mesh;
    MaterialRef material;

    // The detail level drawn last (0: the mesh itself; -1: not drawn yet).
    int detailLevel() const { return detailLevel_; }

    void CollectDraws(std::vector<DrawItem>& out) const override;

private:
    mutable int detailLevel_ = -1;
};

// The light as the renderer needs it: linear colours, a direction.
struct LightData {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // where the light travels, unit length
    glm::vec3 color{1.0f};                   // linear, times intensity
    glm::vec3 skyColor{1.0f};                // linear, times ambient intensity
    glm::vec3 groundColor{1.0f};
    bool shadows = false;
    float shadowStrength = 0.0f;
    float shadowDistance = 0.0f;

    bool operator==(const LightData&) const = default;
};

// One camera's share of the frame.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 clearColor{0.0f};  // sRGB
    CameraClear clear = CameraClear::SolidColor;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    TextureRef target;  // a render texture, or empty for the screen
    // Without a light the scene is shown flat, in its own colours.
    std::optional<LightData> light;
    std::vector<DrawItem> draws;
};

struct Frame3D {
    // In drawing order: the views into render textures, then the screen's.
    std::vector<CameraView> views;
    // The screen's cameras were left out because the interface hides the
    // whole screen: what they keep of their pictures still holds for when
    // it shows again.
    bool screenHidden = false;
    // Pixels up from the screen's bottom edge that the interface hides in
    // opaque colour (UIBatch::hiddenBelow).
    float hiddenBelow = 0.0f;

    // Gathers every live camera (or those `drawn` takes), its light and the
    // live renderers it sees, for a drawable of the given size.
    void Collect(glm::ivec2 drawableSize,
                 const std::function<bool(const Camera&)>& drawn = nullptr);
};

}  // namespace engine
