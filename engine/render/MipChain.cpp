#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {
namespace {

MipLevel HalveLevel(int width, int height, const std::uint8_t* rgba) {
    MipLevel level;
    level.width = std::max(width / 2, 1);
    level.height = std::max(height / 2, 1);
    level.rgba.resize(static_cast<std::size_t>(level.width) * level.height * 4);
    for (int y = 0; y < level.height; ++y) {
        const int y0 = std::min(2 * y, height - 1);
        const int y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < level.width; ++x) {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = std::min(2 * x + 1, width - 1);
            const std::uint8_t* texels[4] = {
                rgba + (static_cast<std::size_t>(y0) * width + x0) * 4,
                rgba + (static_cast<std::size_t>(y0) * width + x1) * 4,
                rgba + (static_cast<std::size_t>(y1) * width + x0) * 4,
                rgba + (static_cast<std::size_t>(y1) * width + x1) * 4,
            };
            unsigned alpha = 0;
            unsigned weighted[3] = {0, 0, 0};
            unsigned plain[3] = {0, 0, 0};
            for (const std::uint8_t* t : texels) {
                alpha += t[3];
                for (int c = 0; c < 3; ++c) {
                    weighted[c] += t[c] * t[3];
                    plain[c] += t[c];
                }
            }
            std::uint8_t* out =
                level.rgba.data() + (static_cast<std::size_t>(y) * level.width + x) * 4;
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(alpha ? (weighted[c] + alpha / 2) / alpha
                                                         : (plain[c] + 2) / 4);
            out[3] = static_cast<std::uint8_t>((alpha + 2) / 4);
        }
    }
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
