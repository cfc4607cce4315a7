#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

// A picture that a camera draws into (colour and depth) and that the
// interface shows like any other texture, for instance through an Image's
// sprite. Its rows run top first, like a loaded image. Made by the renderer
// in use; the null renderer only keeps the size.
class RenderTexture {
public:
    RenderTexture(int width, int height, const std::string& name = "RenderTexture");

    int width() const { return texture_ ? texture_->width : 0; }
    int height() const { return texture_ ? texture_->height : 0; }
    const TextureRef& texture() const { return texture_; }
    // New, cleared storage of another size (at least 1 x 1), under the same
    // texture: a picture made at the size it is shown at holds no more
    // memory than it shows.
    void Resize(int width, int height);

private:
    TextureRef texture_;
};
using RenderTextureRef = std::shared_ptr<RenderTexture>;

}  // namespace engine
