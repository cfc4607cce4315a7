#pragma once

#include <functional>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Scene3D.h"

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
    TextureRef CreateTexture(int width, int height, const std::uint8_t* rgba,
                             const std::string& name) override;
    void UpdateTexture(Texture& texture, int width, int height, const std::uint8_t* rgba) override;

    void BeginFrame(const glm::vec4& clearColor) override;
    void Draw3D(const Frame3D& frame) override;
    void DrawUI(const std::vector<UIBatch>& batches) override;
    void EndFrame() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    static constexpr int kShadowMapSize = 1024;

private:
    struct State;
    explicit GLRenderer(GLSurface surface);

    void DrawView(const CameraView& view, glm::ivec2 size);
    // Fills the shadow map for the view; false when nothing casts into it.
    bool RenderShadowMap(const CameraView& view, glm::mat4& lightViewProjection,
                         float& texelWorldSize);
    void BindMesh(const Mesh& mesh, unsigned& indexCount, bool& indexed);
    unsigned TextureId(const TextureRef& texture) const;

    GLSurface surface_;
    std::unique_ptr<State> state_;
};

}  // namespace engine
