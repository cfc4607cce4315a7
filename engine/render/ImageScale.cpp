#include "engine/render/ImageScale.h"

#include "engine/render/MipChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Which source pixels each output pixel of one axis covers, and by how much
// (the weights of one output pixel sum to 1).
struct Taps {
    std::vector<int> first;     // per output pixel
    std::vector<int> count;     // per output pixel
    std::vector<float> weight;  // `count` weights per output pixel, in order
    std::vector<int> offset;    // where an output pixel's weights start
};

Taps TapsFor(int size, int outSize) {
    Taps taps;
    const double step = static_cast<double>(size) / outSize;
    for (int i = 0; i < outSize; ++i) {
        const double lo = i * step, hi = std::min((i + 1) * step, static_cast<double>(size));
        const int first = static_cast<int>(std::floor(lo));
        const int last = std::min(static_cast<int>(std::ceil(hi)), size) - 1;
        taps.first.push_back(first);
        taps.offset.push_back(static_cast<int>(taps.weight.size()));
        for (int j = first; j <= last; ++j) {
            const double share = std::min<double>(j + 1, hi) - std::max<double>(j, lo);
            taps.weight.push_back(static_cast<float>(share / step));
        }
        taps.count.push_back(last - first + 1);
    }
    return taps;
}

// Per output pixel of a row: colour times alpha (3), alpha, plain colour (3).
constexpr int kSums = 7;

void ShrinkRow(const std::uint8_t* row, const Taps& taps, float* sums) {
    const int outWidth = static_cast<int>(taps.first.size());
    for (int x = 0; x < outWidth; ++x, sums += kSums) {
        float s[kSums] = {};
        const std::uint8_t* p = row + static_cast<std::size_t>(taps.first[x]) * 4;
        const float* w = taps.weight.data() + taps.offset[x];
        for (int k = 0; k < taps.count[x]; ++k, p += 4) {
            const float wa = w[k] * p[3];
            s[0] += wa * p[0];
            s[1] += wa * p[1];
            s[2] += wa * p[2];
            s[3] += wa;
            s[4] += w[k] * p[0];
            s[5] += w[k] * p[1];
            s[6] += w[k] * p[2];
        }
        std::copy(s, s + kSums, sums);
    }
}

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

}  // namespace

void ShrinkImage(int width, int height, const std::uint8_t* rgba, int outWidth, int outHeight,
                 std::uint8_t* out, std::size_t outStride) {
    outWidth = std::clamp(outWidth, 1, width);
    outHeight = std::clamp(outHeight, 1, height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (outWidth == width && outHeight == height) {
        for (int y = 0; y < height; ++y)
            std::memcpy(out + y * outStride, rgba + y * rowBytes, rowBytes);
        return;
    }
    // Exact halving, the usual case (a phone's canvas at half the reference
    // size), is a mip level's step, in integers.
    if (width == 2 * outWidth && height == 2 * outHeight) {
        HalveImage(width, height, rgba, out, outStride);
        return;
    }
    const Taps across = TapsFor(width, outWidth), down = TapsFor(height, outHeight);
    const std::size_t sumsPerRow = static_cast<std::size_t>(outWidth) * kSums;
    // One source row shrunk across, kept for the next output row, which
    // starts on the row the last one ended on when the step is fractional.
    std::vector<float> shrunk(sumsPerRow), total(sumsPerRow);
    int shrunkRow = -1;
    for (int y = 0; y < outHeight; ++y) {
        std::fill(total.begin(), total.end(), 0.0f);
        const float* w = down.weight.data() + down.offset[y];
        for (int k = 0; k < down.count[y]; ++k) {
            const int row = down.first[y] + k;
            if (row != shrunkRow) {
                ShrinkRow(rgba + row * rowBytes, across, shrunk.data());
                shrunkRow = row;
            }
            for (std::size_t i = 0; i < sumsPerRow; ++i) total[i] += w[k] * shrunk[i];
        }
        std::uint8_t* o = out + y * outStride;
        for (int x = 0; x < outWidth; ++x, o += 4) {
            const float* s = total.data() + static_cast<std::size_t>(x) * kSums;
            // Below half a step of alpha the area counts as clear.
            if (s[3] >= 0.5f) {
                for (int c = 0; c < 3; ++c) o[c] = ToByte(s[c] / s[3]);
            } else {
                for (int c = 0; c < 3; ++c) o[c] = ToByte(s[4 + c]);
            }
            o[3] = ToByte(s[3]);
        }
    }
}

}  // namespace engine
