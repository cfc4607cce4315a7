/*
 * Holds the one renderer in use and decodes image files, either ahead of time on a worker thread
 * or on demand. PrefetchFolder fills a cache of decoded pictures; ReadImage takes from it first
 * and falls back to the file, and LoadTexture passes the pixels to the backend. The cache has no
 * lock: the worker is joined before other code touches the map. Interface vertex buffers circulate
 * through a spare list, which has no lock either.
 */
#include "engine/render/Renderer.h"

#include <stb_image.h>

#include <map>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/NullRenderer.h"

namespace engine {
namespace {

std::unique_ptr<Renderer>& Installed() {
    static std::unique_ptr<Renderer> renderer = std::make_unique<NullRenderer>();
    return renderer;
}

std::uint64_t installs = 0;

struct Decoded {
    int width = 0;
    int height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};
};

// Images decoded ahead; the worker owns `images` until it is joined.
struct Prefetch {
    std::optional<std::thread> worker;
    std::map<std::filesystem::path, Decoded> images;
    ~Prefetch() {
        // Destroying a thread that is still joinable ends the program, so a worker nobody waited
        // for is joined here.
        if (worker) worker->join();
    }
};

Prefetch& Prefetched() {
    static Prefetch prefetch;
    return prefetch;
}

// The image decoded ahead for the file, taken out of the cache; none when it
// was not (or failed: the caller then reads it and reports why).
std::optional<Decoded> TakePrefetched(const std::filesystem::path& file) {
    Prefetch& p = Prefetched();
    // Waits for the whole folder, not just this file, since the map may be read only once the
    // worker has stopped. Later calls find no worker and go straight to the lookup.
    if (p.worker) {
        p.worker->join();
        p.worker.reset();
    }
    // Paths compare by their spelling, so the same file reached through another spelling misses
    // and is decoded again.
    const auto it = p.images.find(file);
    if (it == p.images.end()) return std::nullopt;
    Decoded image = std::move(it->second);
    p.images.erase(it);
    return image;
}

std::vector<std::vector<UIVertex>>& SpareVertexBuffers() {
    static std::vector<std::vector<UIVertex>> spare;
    return spare;
}

}  // namespace

std::vector<UIVertex> UIBatch::TakeVertexBuffer() {
    auto& spare = SpareVertexBuffers();
    if (spare.empty()) return {};
    std::vector<UIVertex> buffer = std::move(spare.back());
    spare.pop_back();
    return buffer;
}

void UIBatch::Recycle(std::vector<UIBatch>& batches) {
    auto& spare = SpareVertexBuffers();
    for (UIBatch& batch : batches) {
        // Clearing keeps the capacity, which is what makes the buffer worth handing on.
        batch.vertices.clear();
        spare.push_back(std::move(batch.vertices));
    }
    batches.clear();
}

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

void Renderer::PrefetchFolder(const std::filesystem::path& folder) {
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the images are read as they load.
    (void)folder;
#else
    Prefetch& p = Prefetched();
    if (p.worker) p.worker->join();
    p.images.clear();
    std::vector<std::filesystem::path> files;
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    p.worker.emplace([&p, files = std::move(files)] {
        for (const std::filesystem::path& file : files) {
            Decoded image;
            int channels = 0;
            // The final 4 asks for four channels whatever the file holds, so the rows are RGBA.
            image.pixels.reset(
                stbi_load(file.string().c_str(), &image.width, &image.height, &channels, 4));
            if (image.pixels) p.images.emplace(file, std::move(image));
        }
    });
#endif
}

bool Renderer::ReadImage(const std::filesystem::path& file,
                         const std::function<void(int, int, const std::uint8_t*)>& use) {
    if (std::optional<Decoded> image = TakePrefetched(file)) {
        use(image->width, image->height, image->pixels.get());
        return true;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Error("cannot load image " + file.string() + ": " + stbi_failure_reason());
        return false;
    }
    use(width, height, pixels);
    stbi_image_free(pixels);
    return true;
}

TextureRef Renderer::LoadTexture(const std::filesystem::path& file, TextureSampling sampling) {
    TextureRef texture;
    // The callback runs before ReadImage returns, so capturing locals by reference is sound; on
    // failure it does not run and the texture stays empty.
    ReadImage(file, [&](int width, int height, const std::uint8_t* rgba) {
        texture = CreateTexture(width, height, rgba, file.stem().string(), sampling);
    });
    return texture;
}

}  // namespace engine
