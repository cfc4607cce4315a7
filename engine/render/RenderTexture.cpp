#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, const std::string& name)
    : texture_(
          Renderer::Current().CreateRenderTexture(std::max(width, 1), std::max(height, 1), name)) {}

}  // namespace engine
