#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// One level of a texture's mip chain: straight-alpha RGBA8 rows.
struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The levels below an image, each half the one above (rounded down, at least
// one pixel), down to 1x1 or to `maxLevels` levels. Built on the CPU because a driver without a GPU
// takes far longer to generate them. Colours are averaged by coverage, so
// the see-through pixels around a shape do not darken its edge as it
// shrinks.
// One level down from an image into rows `outStride` bytes apart: each
// texel from the four above it, averaged by coverage as the chain is.
void HalveImage(int width, int height, const std::uint8_t* rgba, std::uint8_t* out,
                std::size_t outStride);

std::vector<MipLevel> BuildMipChain(int width, int height, const std::uint8_t* rgba,
                                    int maxLevels = 64);

}  // namespace engine
