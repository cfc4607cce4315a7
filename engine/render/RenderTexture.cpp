/*
 * Forwards creation and resizing to the renderer in use, raising each side to at least 1 so a
 * collapsed layout asks for no zero-sized storage.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, const std::string& name)
    : texture_(
          Renderer::Current().CreateRenderTexture(std::max(width, 1), std::max(height, 1), name)) {}

void RenderTexture::Resize(int width, int height) {
    if (texture_)
        Renderer::Current().ResizeRenderTexture(*texture_, std::max(width, 1), std::max(height, 1));
}

}  // namespace engine
