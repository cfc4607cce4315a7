#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// The renderer of headless runs: keeps texture sizes so layout code sees
// real images, and draws nothing.
class NullRenderer : public Renderer {
public:
    // The screen size input works in (the reference size in headless runs).
    glm::ivec2 DrawableSize() const override;

    TextureRef CreateTexture(int width, int height, const std::uint8_t* rgba,
                             const std::string& name, TextureSampling sampling) override;
    void UpdateTexture(Texture& texture, int width, int height, const std::uint8_t* rgba) override;
    void UpdateTextureRegion(Texture&, int, int, int, int, int, const std::uint8_t*) override {}
    TextureRef CreateRenderTexture(int width, int height, const std::string& name) override;
    void ResizeRenderTexture(Texture& texture, int width, int height) override;

    void BeginFrame(const glm::vec4&) override {}
    void Draw3D(const Frame3D&) override {}
    void DrawUI(const std::vector<UIBatch>&) override {}
    void EndFrame() override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
};

}  // namespace engine
