#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"
#include "engine/render/StaticLayer.h"

namespace engine {

// What the renderer needs from the window it draws into.
struct GLSurface {
    std::function<glm::ivec2()> drawableSize;
    std::function<void()> present;
};

// OpenGL 3.3 core / OpenGL ES 3.0 backend. The context must be current on
// this thread for the renderer's whole life.
class GLRenderer : public Renderer {
public:
    // Empty (with an error line) when the context is too old or a shader is
    // rejected.
    static std::unique_ptr<GLRenderer> Create(GLSurface surface);
    ~GLRenderer() override;

    glm::ivec2 DrawableSize() const override;
    std::string DeviceName() const override;
    TextureRef CreateTexture(int width, int height, const std::uint8_t* rgba,
                             const std::string& name, TextureSampling sampling) override;
    void UpdateTexture(Texture& texture, int width, int height, const std::uint8_t* rgba) override;
    void UpdateTextureRegion(Texture& texture, int level, int x, int y, int width, int height,
                             const std::uint8_t* rgba) override;
    TextureRef CreateRenderTexture(int width, int height, const std::string& name) override;
    void ResizeRenderTexture(Texture& texture, int width, int height) override;

    void BeginFrame(const glm::vec4& clearColor) override;
    void Draw3D(const Frame3D& frame) override;
    void DrawUI(const std::vector<UIBatch>& batches) override;
    void EndFrame() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    static constexpr int kShadowMapSize = 1024;

    // A depth texture the light's view is drawn into, with what it holds.
    struct ShadowMap;

    // A framebuffer with colour and depth renderbuffers.
    struct TargetBuffers {
        unsigned framebuffer = 0, color = 0, depth = 0;
        glm::ivec2 size{0};
        int samples = 0;
    };

private:
    struct State;
    struct Program;
    explicit GLRenderer(GLSurface surface);

    struct ShadowFit;
    struct Shade;
    // Draws one camera into a framebuffer of the given size; a texture's
    // picture is stored top row first, like a loaded image.
    void DrawView(const CameraView& view, glm::ivec2 size, unsigned framebuffer, bool intoTexture,
                  ShadowMap& shadowMap);
    // What a screen view drawn over the kept picture of its still draws
    // needs before its target is opened: the picture (drawn when `use` says
    // so) and the moving casters' shadow map. False when the picture cannot
    // stand for the view this frame.
    bool PrepareKept(const CameraView& view, glm::ivec2 size, StaticLayer::Use use);
    // The view drawn through the kept picture's lens (see
    // StaticLayer::keptProjection): itself, or a copy with that lens.
    const CameraView& ThroughKeptLens(const CameraView& view);
    // The kept picture readied for this frame, the moving casters' shadows
    // over it, then the moving draws. The picture is not copied into the
    // `hiddenRows` rows from the target's bottom up that the interface hides.
    void DrawOverKept(const CameraView& view, unsigned framebuffer, int hiddenRows);
    // Points drawing at a framebuffer. A tiled or software rasteriser ends
    // a pass over the whole target at each move to another one, so the
    // frame draws its offscreen work first and counts the moves. The
    // window's clear, and the 3D pass's own target's, wait for their first
    // use; when the caller paints every pixel (`covered`) only the depth is
    // cleared.
    void OpenTarget(unsigned framebuffer, bool covered = false);
    // The view's uniforms, with the shadow map (and the still casters' map
    // beside it, when not 0) bound; `movingCrop` takes the second's
    // coordinates to the first's.
    void UseView(const CameraView& view, bool intoTexture, const glm::mat4& lightViewProjection,
                 float texelWorldSize, bool shadowed, unsigned shadowMap, unsigned stillShadowMap,
                 const glm::vec4& movingCrop = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    enum class Rounds { Both, Opaque, Blended };
    // What part of a frame draws go into: all of a plain one, the kept
    // picture's still set, or the moving draws over that picture (cut by its
    // depth).
    enum class Part { Plain, Still, OverKept };
    // Draws the view's draws (those of `subset` when given): opaque, then
    // blended (or one `rounds` of the two). `depthDrawn`: the depth of these
    // very draws is in place.
    void DrawItems(const CameraView& view, const std::vector<std::uint32_t>* subset,
                   bool intoTexture, Part part = Part::Plain, bool depthDrawn = false,
                   Rounds rounds = Rounds::Both);
    // Fits the light's view over the shadowed part of the view and its
    // draws, padded by `slack` world units; false when nothing casts.
    bool FitShadow(const CameraView& view, float slack, ShadowFit& fit) const;
    // Fills a shadow map with the view's casters (those of `subset`).
    void DrawCasters(const CameraView& view, const std::vector<std::uint32_t>* subset,
                     const ShadowMap& map, const glm::mat4& lightViewProjection);
    // The moving casters' shadow map over their box in the kept picture's
    // fit, at its density, drawn now or kept from a recent frame as the
    // shadow quality allows.
    void MovingShadows(const CameraView& view);
    // The rectangles of the viewport the moving casters' shadows can reach
    // on the kept picture this frame.
    void FindShadeRects(const CameraView& view, const glm::ivec4& viewport);
    // Draws the still set as if all in shadow over a region (x, y, width,
    // height) of the kept picture; false when the driver cannot draw into
    // buffers of its size.
    bool DrawShaded(const CameraView& view, const glm::ivec4& viewport, const glm::ivec4& region);
    // Darkens the kept picture in those rectangles where the shadows fall.
    void ShadeMovingShadows(const CameraView& view, const glm::ivec4& viewport);
    // The lay-over program for the shadow quality, built on first use;
    // empty when the driver rejects it.
    const Shade* ShadeProgram();
    // (Re)makes the kept picture's buffers for the size; false when the
    // driver cannot draw into them.
    bool FitKeptPicture(glm::ivec2 size);
    // The shadow map for the view, drawn now or kept from a recent frame as
    // the shadow quality allows.
    bool ShadowMapFor(const CameraView& view, ShadowMap& map, glm::mat4& lightViewProjection,
                      float& texelWorldSize);
    // The lit or depth program with these gl::ShaderFeature bits, built on
    // first use; empty when the driver rejects it.
    Program* ProgramFor(bool depthPass, unsigned features);
    // The lit program's gl::ShaderFeature bits for a draw into that part of
    // a frame.
    unsigned LitFeatures(const DrawItem& draw, const Material& material, Part part) const;
    void UseViewUniforms(Program& program);
    void UseMaterialUniforms(const Program& program, const Material& material);
    void UseDeformation(const Program& program, const SkinPose& pose, const void* gpuMesh);
    // Binds the mesh's vertex array, uploading what changed (with the bone
    // attributes and blend-shape offsets when `skinned` is the same mesh);
    // returns the backend's data for it.
    const void* BindMesh(const Mesh& mesh, const SkinnedMesh* skinned, unsigned& indexCount,
                         bool& indexed);
    void UploadSkin(const SkinnedMesh& mesh, void* gpuMesh);
    // What both passes do first for a draw: pick its program, bind its mesh,
    // make the program current (`current` remembers it) and set the view's
    // uniforms. Empty when the draw cannot be drawn.
    struct BoundDraw {
        Program* program = nullptr;
        const void* gpu = nullptr;
        unsigned count = 0;
        bool indexed = false;
    };
    std::optional<BoundDraw> BeginDraw(const DrawItem& draw, unsigned features, bool depthPass,
                                       const Program*& current);
    unsigned TextureId(const TextureRef& texture) const;
    void CountDraw(unsigned triangles) {
        if (!triangles) return;
        ++stats_.drawCalls;
        stats_.triangles += triangles;
    }
    // The offscreen target of the 3D pass when it is multisampled, scaled or
    // `ownTarget` is asked for (made or resized for `size`, its clear left to
    // OpenTarget); 0 when it draws straight to the window.
    unsigned SceneTarget(glm::ivec2 windowSize, glm::ivec2& size, bool ownTarget);
    // The 3D pass's size for the window's, after the resolution scale.
    glm::ivec2 ScaledSize(glm::ivec2 windowSize) const;
    // Copies the 3D pass onto the window.
    void ResolveSceneTarget(glm::ivec2 windowSize);

    GLSurface surface_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
