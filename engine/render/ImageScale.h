#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Shrinks a straight-alpha RGBA8 image (top row first) to `outWidth` x
// `outHeight` (each at most the source's and at least 1) with an area filter:
// every output pixel is the mean of the source area it covers, partial
// pixels weighted by their share. Colours are averaged by coverage, as the
// mip chain does, so the see-through pixels around a shape lend it no
// colour; an area that is all see-through keeps its plain mean colour.
// Rows of the result start `outStride` bytes apart, so it can be written
// straight into a larger image.
void ShrinkImage(int width, int height, const std::uint8_t* rgba, int outWidth, int outHeight,
                 std::uint8_t* out, std::size_t outStride);

}  // namespace engine
