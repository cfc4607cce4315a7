#include "engine/render/Renderer.h"

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"

namespace engine {
namespace {

std::unique_ptr<Renderer>& Installed() {
    static std::unique_ptr<Renderer> renderer = std::make_unique<NullRenderer>();
    return renderer;
}

std::uint64_t installs = 0;

}  // namespace

Renderer& Renderer::Current() {
    return *Installed();
}

void Renderer::Install(std::unique_ptr<Renderer> renderer) {
    // The old backend goes first, while its context is still the current one.
    Installed().reset();
    Installed() = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
    ++installs;
}

std::uint64_t Renderer::generation() {
    return installs;
}

TextureRef Renderer::LoadTexture(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Error("cannot load image " + file.string() + ": " + stbi_failure_reason());
        return nullptr;
    }
    TextureRef texture = CreateTexture(width, height, pixels, file.stem().string());
    stbi_image_free(pixels);
    return texture;
}

}  // namespace engine
