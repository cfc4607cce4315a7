#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderQuality.h"

namespace engine {

// How a texture is sampled. Art drawn at other sizes than its own gets a mip
// chain so its edges stay smooth when shrunk; what is drawn near its own
// size (text, the interface atlas made at the screen's scale) has one level
// and is read with plain bilinear filtering. An atlas page holds many
// images, each in a slot on a grid of 2^kAtlasMipLevels pixels, so its chain
// stops at that level: below it, one texel would average neighbouring
// images.
enum class TextureSampling { Mipmapped, Exact, Atlas };
inline constexpr int kAtlasMipLevels = 3;

// An RGBA8 image on the GPU (or, with the null renderer, only its size).
// Colours in textures are sRGB, as painted.
struct Texture {
    unsigned id = 0;  // backend handle; 0 for the null renderer
    int width = 0;
    int height = 0;
    std::string name;
    TextureSampling sampling = TextureSampling::Mipmapped;
    long long gpuBytes = 0;  // what the backend holds for it
    // The renderer instance that made the handle (0: none). A handle from a
    // closed window means nothing to the next one, so it is never bound.
    std::uint64_t owner = 0;
    // Render textures: the backend's drawing target for it (0 otherwise).
    unsigned framebuffer = 0;
};
using TextureRef = std::shared_ptr<Texture>;

// One vertex of the 2D interface, in framebuffer pixels with the origin at
// the bottom left.
struct UIVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// Triangles (three vertices each) that share one texture; an empty texture
// draws solid colour. Batches are drawn in order, so later ones are on top.
// Colours are straight (not premultiplied) alpha.
struct UIBatch {
    TextureRef texture;
    std::vector<UIVertex> vertices;
    // The frame's interface hides the whole screen in opaque colour: nothing
    // drawn before it would show, so the frame may leave that out. Only ever
    // set on the first batch of a frame.
    bool coversScreen = false;
    // Pixels up from the screen's bottom edge that opaque images across its
    // whole width hide (a banner): the scene under them need not be drawn.
    // Only ever set on the first batch of a frame.
    float hiddenBelow = 0.0f;

    // Batches of a finished frame hand their vertex buffers back, and the
    // next frame's batches take them, so a steady frame allocates nothing.
    static std::vector<UIVertex> TakeVertexBuffer();
    static void Recycle(std::vector<UIBatch>& batches);  // leaves it empty
};

// What the 3D pass draws in one frame, filled by the scene's cameras and
// renderers (see engine/render/Scene3D.h).
struct Frame3D;

// What the last frame cost the GPU.
struct FrameStats {
    int drawCalls = 0;
    long long triangles = 0;
    long long textureBytes = 0;  // every texture alive, with its mip chain
    // Moves of the drawing to another framebuffer (a copy counts as one):
    // each ends a pass over the whole target on a tiled or software GPU.
    int renderPasses = 0;
};

// A frame is: BeginFrame, Draw3D, DrawUI, optionally ReadPixels, EndFrame.
class Renderer {
public:
    virtual ~Renderer() = default;

    // The renderer in use; the null renderer until a backend is installed.
    static Renderer& Current();
    // Replaces the renderer; an empty pointer puts the null renderer back.
    static void Install(std::unique_ptr<Renderer> renderer);
    // Counts Install calls, so caches of textures made by an earlier
    // renderer can tell that they are stale.
    static std::uint64_t generation();

    // Drawable size in pixels.
    virtual glm::ivec2 DrawableSize() const = 0;
    // The GPU as the driver names it ("llvmpipe (LLVM 15.0.6, 256 bits)");
    // empty when nothing is drawn.
    virtual std::string DeviceName() const { return {}; }

    // Takes effect from the next frame.
    void SetQuality(const RenderQuality& quality) { quality_ = Sanitized(quality); }
    const RenderQuality& quality() const { return quality_; }
    // Counted from BeginFrame to EndFrame.
    const FrameStats& lastFrameStats() const { return stats_; }

    virtual TextureRef CreateTexture(int width, int height, const std::uint8_t* rgba,
                                     const std::string& name,
                                     TextureSampling sampling = TextureSampling::Mipmapped) = 0;
    virtual void UpdateTexture(Texture& texture, int width, int height,
                               const std::uint8_t* rgba) = 0;
    // Replaces a rectangle (top-left origin, in that level's pixels) of one
    // mip level, keeping the rest of the texture.
    virtual void UpdateTextureRegion(Texture& texture, int level, int x, int y, int width,
                                     int height, const std::uint8_t* rgba) = 0;
    // A texture that cameras can draw into (see RenderTexture).
    virtual TextureRef CreateRenderTexture(int width, int height, const std::string& name) = 0;
    // Gives a render texture new, cleared storage of another size; the handle
    // stays, so whatever shows it shows the new picture.
    virtual void ResizeRenderTexture(Texture& texture, int width, int height) = 0;
    // Loads a PNG (or anything stb_image reads); empty with an error line
    // when the file cannot be read.
    TextureRef LoadTexture(const std::filesystem::path& file,
                           TextureSampling sampling = TextureSampling::Mipmapped);
    // Decodes such a file and hands its RGBA rows (top row first) to `use`;
    // false with an error line when it cannot be read.
    static bool ReadImage(const std::filesystem::path& file,
                          const std::function<void(int, int, const std::uint8_t*)>& use);
    // Starts decoding every PNG in the folder on another thread, so that the
    // images are ready in memory when the window is; LoadTexture takes them
    // from there (and reads any file it does not find there itself).
    static void PrefetchFolder(const std::filesystem::path& folder);

    virtual void BeginFrame(const glm::vec4& clearColor) = 0;
    virtual void Draw3D(const Frame3D& frame) = 0;
    virtual void DrawUI(const std::vector<UIBatch>& batches) = 0;
    virtual void EndFrame() = 0;  // presents

    // The frame drawn so far as opaque RGBA rows, top row first (alpha is
    // 255: a window shows no transparency). Call it after the last draw and
    // before EndFrame, which hands the buffer to the screen. False when the
    // backend draws nothing (the null renderer).
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

protected:
    // Until the game picks one: single-sampled, every frame's shadows.
    RenderQuality quality_{.msaaSamples = 0};
    FrameStats stats_;
};

}  // namespace engine
