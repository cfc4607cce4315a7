/*
 * Makes and resizes textures as bare records of size, name and sampling, ignoring the pixels
 * passed in.
 */
#include "engine/render/NullRenderer.h"

#include <cmath>

#include "engine/input/Input.h"

namespace engine {

glm::ivec2 NullRenderer::DrawableSize() const {
    // Rounds to nearest: 719.6 gives 720, where a plain cast would give 719.
    return {static_cast<int>(std::lround(Input::screenSize.x)),
            static_cast<int>(std::lround(Input::screenSize.y))};
}

TextureRef NullRenderer::CreateTexture(int width, int height, const std::uint8_t*,
                                       const std::string& name, TextureSampling sampling) {
    auto texture = std::make_shared<Texture>();
    texture->sampling = sampling;
    texture->width = width;
    texture->height = height;
    texture->name = name;
    return texture;
}

// Edits the texture in place, so whoever already holds it sees the new size.
void NullRenderer::UpdateTexture(Texture& texture, int width, int height, const std::uint8_t*) {
    texture.width = width;
    texture.height = height;
}

TextureRef NullRenderer::CreateRenderTexture(int width, int height, const std::string& name) {
    // Null pixels work here because CreateTexture never reads that argument.
    return CreateTexture(width, height, nullptr, name, TextureSampling::Exact);
}

void NullRenderer::ResizeRenderTexture(Texture& texture, int width, int height) {
    texture.width = width;
    texture.height = height;
}

}  // namespace engine
