#include <gtest/gtest.h>

#include "engine/render/MipChain.h"

namespace {

using engine::BuildMipChain;

TEST(MipChain, HalvesDownToOnePixelRoundingDown) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    };
    const Case cases[] = {
        {1, 1, {}},
        {2, 2, {{1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 4, {{1, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> image(static_cast<std::size_t>(c.width * c.height * 4), 9);
        const auto chain = BuildMipChain(c.width, c.height, image.data());
        ASSERT_EQ(chain.size(), c.levels.size()) << c.width << "x" << c.height;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].width, c.levels[i].first);
            EXPECT_EQ(chain[i].height, c.levels[i].second);
            ASSERT_EQ(chain[i].rgba.size(),
                      static_cast<std::size_t>(chain[i].width * chain[i].height * 4));
            for (std::uint8_t v : chain[i].rgba) EXPECT_EQ(v, 9);  // a flat image stays flat
        }
    }
}

TEST(MipChain, SeeThroughPixelsDoNotDarkenAnEdge) {
    // One opaque red texel beside three clear black ones: the shrunk texel
    // is a quarter covered and still fully red.
    const std::uint8_t image[16] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto chain = BuildMipChain(2, 2, image);
    ASSERT_EQ(chain.size(), 1u);
    const std::vector<std::uint8_t> expected = {255, 0, 0, 64};
    EXPECT_EQ(chain[0].rgba, expected);
}

TEST(MipChain, ANarrowImageReadsOnlyItsOwnColumn) {
    // 1x2: the shrunk texel averages the two rows, never a texel beside them.
    const std::uint8_t image[12] = {0, 0, 0, 255, 200, 200, 200, 255, 77, 77, 77, 77};
    const auto chain = BuildMipChain(1, 2, image);
    ASSERT_EQ(chain.size(), 1u);
    const std::vector<std::uint8_t> expected = {100, 100, 100, 255};
    EXPECT_EQ(chain[0].rgba, expected);
}

// Blocks all opaque, all clear or in between each shrink to the rounded
// mean: plain for the first two, weighted by coverage for the third.
TEST(MipChain, EveryBlockRoundsItsMeanToTheNearest) {
    struct Case {
        const char* name;
        std::uint8_t image[16];
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {"opaque", {0, 10, 3, 255, 0, 10, 3, 255, 1, 11, 3, 255, 1, 11, 4, 255}, {1, 11, 3, 255}},
        {"clear", {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0}, {128, 128, 128, 0}},
        {"partly covered",
         {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 200, 0, 0, 1},
         {20, 0, 0, 192}},
    };
    for (const Case& c : cases) {
        const auto chain = BuildMipChain(2, 2, c.image);
        ASSERT_EQ(chain.size(), 1u) << c.name;
        EXPECT_EQ(chain[0].rgba, c.expected) << c.name;
    }
}

}  // namespace
