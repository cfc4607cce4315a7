#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/ImageScale.h"
#include "engine/render/MipChain.h"

namespace {

using engine::ShrinkImage;

struct Size {
    int width, height;
};

std::vector<std::uint8_t> Shrink(Size from, const std::vector<std::uint8_t>& rgba, Size to) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(to.width) * to.height * 4, 0);
    ShrinkImage(from.width, from.height, rgba.data(), to.width, to.height, out.data(),
                static_cast<std::size_t>(to.width) * 4);
    return out;
}

// Whole, halved and fractional steps, on each axis alone and on both.
const struct {
    Size from, to;
} kSteps[] = {
    {{8, 8}, {8, 8}},   {{8, 6}, {4, 3}},  {{20, 12}, {15, 9}},
    {{20, 12}, {6, 4}}, {{17, 5}, {5, 5}}, {{3, 9}, {3, 4}},
};

TEST(ShrinkImage, AFlatColourStaysFlat) {
    for (const std::uint8_t alpha : {255, 128, 0}) {
        for (const auto& step : kSteps) {
            SCOPED_TRACE(testing::Message()
                         << step.from.width << "x" << step.from.height << " to " << step.to.width
                         << "x" << step.to.height << ", alpha " << int(alpha));
            std::vector<std::uint8_t> image;
            for (int i = 0; i < step.from.width * step.from.height; ++i)
                image.insert(image.end(), {200, 90, 31, alpha});
            const auto out = Shrink(step.from, image, step.to);
            for (std::size_t i = 0; i < out.size(); i += 4)
                ASSERT_EQ(std::vector<std::uint8_t>(out.begin() + i, out.begin() + i + 4),
                          (std::vector<std::uint8_t>{200, 90, 31, alpha}))
                    << "pixel " << i / 4;
        }
    }
}

// Opaque red on the left of column `edge`, opaque blue from it on: every
// output pixel is blue by the share of its area right of the edge, so the
// edge is where it was, scaled, and no wider than one pixel.
TEST(ShrinkImage, AnEdgeStaysWhereItWas) {
    for (const auto& step : kSteps) {
        const Size from = step.from, to = step.to;
        for (int edge = 1; edge < from.width; ++edge) {
            SCOPED_TRACE(testing::Message()
                         << from.width << " to " << to.width << ", edge " << edge);
            std::vector<std::uint8_t> image;
            for (int y = 0; y < from.height; ++y)
                for (int x = 0; x < from.width; ++x)
                    image.insert(image.end(), {static_cast<std::uint8_t>(x < edge ? 255 : 0), 0,
                                               static_cast<std::uint8_t>(x < edge ? 0 : 255), 255});
            const auto out = Shrink(from, image, to);
            const double step = static_cast<double>(from.width) / to.width;
            for (int y = 0; y < to.height; ++y)
                for (int x = 0; x < to.width; ++x) {
                    const double lo = x * step, hi = (x + 1) * step;
                    const double blue =
                        std::clamp((hi - std::max<double>(lo, edge)) / step, 0.0, 1.0);
                    const std::uint8_t* p = &out[(static_cast<std::size_t>(y) * to.width + x) * 4];
                    EXPECT_NEAR(p[2], blue * 255, 1.0) << "pixel " << x << "," << y;
                    EXPECT_NEAR(p[0] + p[2], 255, 1);
                    EXPECT_EQ(p[3], 255);
                }
        }
    }
}

// Clear pixels beside a shape lend it no colour: its shrunk edge is paler
// in coverage, never darker in colour; an area with nothing in it keeps
// the plain mean colour, as the page's see-through white does.
TEST(ShrinkImage, SeeThroughPixelsDoNotDarkenAnEdge) {
    // 3x1 to 2x1: red, clear black, clear black. The first output pixel
    // takes red and half the first clear one, the second only clear ones.
    const std::vector<std::uint8_t> image = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Shrink({3, 1}, image, {2, 1}),
              (std::vector<std::uint8_t>{255, 0, 0, 170, 0, 0, 0, 0}));
}

// Halved exactly, the page is what its first mip level was, so sprites
// drawn at half their size look as they did through the mip chain.
TEST(ShrinkImage, HalvingMatchesTheFirstMipLevel) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(16) * 10 * 4);
    for (std::uint8_t& v : image) v = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
    const auto out = Shrink({16, 10}, image, {8, 5});
    const auto chain = engine::BuildMipChain(16, 10, image.data(), 1);
    ASSERT_EQ(chain.size(), 1u);
    ASSERT_EQ(chain[0].rgba.size(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], chain[0].rgba[i], 1) << "byte " << i;
}

// The result is written into a larger image row by row, leaving the rest.
TEST(ShrinkImage, WritesOnlyItsOwnPartOfTheRows) {
    const std::vector<std::uint8_t> image(static_cast<std::size_t>(4) * 4 * 4, 50);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(5) * 3 * 4, 9);
    ShrinkImage(4, 4, image.data(), 2, 2, out.data(), 5 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(out[(static_cast<std::size_t>(y) * 5 + x) * 4], x < 2 && y < 2 ? 50 : 9)
                << x << "," << y;
}

}  // namespace
