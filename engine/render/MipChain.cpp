#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {
namespace {

// One texel of the level below from the four above it (the same texel twice
// at an odd edge), averaged by coverage so that clear texels lend no colour.
inline void Average(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                    const std::uint8_t* d, std::uint8_t* out) {
    const unsigned alpha = 0u + a[3] + b[3] + c[3] + d[3];
    // Fully opaque or fully clear texels, most of a sprite page, average
    // plainly: for four opaque ones the weighted mean is the plain one
    // exactly, without a division per channel.
    if (alpha == 0 || alpha == 4 * 255) {
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<std::uint8_t>((0u + a[k] + b[k] + c[k] + d[k] + 2) / 4);
    } else {
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<std::uint8_t>(
                (0u + a[k] * a[3] + b[k] * b[3] + c[k] * c[3] + d[k] * d[3] + alpha / 2) / alpha);
    }
    out[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
}

}  // namespace

void HalveImage(int width, int height, const std::uint8_t* rgba, std::uint8_t* out,
                std::size_t outStride) {
    const int outWidth = std::max(width / 2, 1);
    const int outHeight = std::max(height / 2, 1);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < outHeight; ++y) {
        const std::uint8_t* row0 =
            rgba + static_cast<std::size_t>(std::min(2 * y, height - 1)) * stride;
        const std::uint8_t* row1 =
            rgba + static_cast<std::size_t>(std::min(2 * y + 1, height - 1)) * stride;
        std::uint8_t* o = out + static_cast<std::size_t>(y) * outStride;
        for (int x = 0; x < outWidth; ++x, o += 4) {
            const std::size_t x0 = static_cast<std::size_t>(std::min(2 * x, width - 1)) * 4;
            const std::size_t x1 = static_cast<std::size_t>(std::min(2 * x + 1, width - 1)) * 4;
            Average(row0 + x0, row0 + x1, row1 + x0, row1 + x1, o);
        }
    }
}

namespace {

MipLevel HalveLevel(int width, int height, const std::uint8_t* rgba) {
    MipLevel level;
    level.width = std::max(width / 2, 1);
    level.height = std::max(height / 2, 1);
    level.rgba.resize(static_cast<std::size_t>(level.width) * level.height * 4);
    HalveImage(width, height, rgba, level.rgba.data(), static_cast<std::size_t>(level.width) * 4);
    return level;
}

}  // namespace

std::vector<MipLevel> BuildMipChain(int width, int height, const std::uint8_t* rgba,
                                    int maxLevels) {
    std::vector<MipLevel> chain;
    while ((width > 1 || height > 1) && static_cast<int>(chain.size()) < maxLevels) {
        const std::uint8_t* above = chain.empty() ? rgba : chain.back().rgba.data();
        chain.push_back(HalveLevel(width, height, above));
        width = chain.back().width;
        height = chain.back().height;
    }
    return chain;
}

}  // namespace engine
