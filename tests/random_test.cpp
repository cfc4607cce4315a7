/*
 * Pins down the random generator by seeding its shared state and checking what the draws return:
 * repeatable sequences, the exact mapping from raw outputs, and the bounds of the integer and
 * float ranges. Tests that depend on particular draws or their spread seed first, since the state
 * carries over from one draw to the next.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace engine {
namespace {

std::vector<float> MixedDraws(std::uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> draws;
    for (int i = 0; i < 300; ++i) {
        draws.push_back(Random::value());
        draws.push_back(static_cast<float>(Random::Range(-50, 50)));
        draws.push_back(Random::Range(-2.5f, 7.5f));
    }
    return draws;
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    EXPECT_EQ(MixedDraws(42), MixedDraws(42));
    EXPECT_NE(MixedDraws(42), MixedDraws(43));
}

// The published Mersenne Twister sequence for seed 5489 starts 3499211612,
// 581869302, 3890346734, 3586334585, 545404204. Tying the mapping to it keeps
// recorded headless runs valid on every platform and standard library.
TEST(RandomTest, SequenceIsTheStandardMersenneTwister) {
    Random::InitState(5489);
    EXPECT_NEAR(Random::value(), 3499211612.0 / 4294967296.0, 1e-6);
    // Seeded again because the draw above used up the first output.
    Random::InitState(5489);
    std::array<int, 5> draws{};
    for (int& draw : draws) draw = Random::Range(0, 100);
    // Each value is the raw output's remainder by the width of 100: 3499211612 gives 12, 581869302
    // gives 2.
    EXPECT_EQ(draws, (std::array<int, 5>{12, 2, 34, 85, 4}));
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
    Random::InitState(7);
    std::array<int, 7> counts{};
    for (int i = 0; i < 70000; ++i) {
        int v = Random::Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        // Shifts -3..3 to the indices 0..6; the fatal checks above keep a bad draw from writing
        // outside the array. An even spread puts 10000 in each slot.
        ++counts[v + 3];
    }
    for (int count : counts) {
        EXPECT_GT(count, 9500);
        EXPECT_LT(count, 10500);
    }
    // The widest span still maps onto both signs instead of overflowing.
    int negatives = 0;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Random::Range(0, 1), 0);
        // The width here is 4294967295, too large for an int.
        if (Random::Range(INT_MIN, INT_MAX) < 0) ++negatives;
    }
    EXPECT_GT(negatives, 400);
    EXPECT_LT(negatives, 600);
}

TEST(RandomTest, IntRangeReturnsMinWhenEmpty) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Reversed integer bounds count as empty and give the first argument, not the smaller one.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, FloatRangesHoldTheirBounds) {
    Random::InitState(11);
    for (int i = 0; i < 100000; ++i) {
        float unit = Random::value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        float v = Random::Range(-2.5f, 7.5f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 7.5f);
        // Unlike the integer form, reversed float bounds still span the interval.
        float reversed = Random::Range(7.5f, -2.5f);
        ASSERT_GE(reversed, -2.5f);
        ASSERT_LE(reversed, 7.5f);
        // The difference of these bounds overflows a float to infinity, so computing it in float
        // would spoil the result.
        float huge = Random::Range(-FLT_MAX, FLT_MAX);
        ASSERT_TRUE(std::isfinite(huge));
        float tiny = Random::Range(1.0f, std::nextafter(1.0f, 2.0f));
        ASSERT_TRUE(tiny == 1.0f || tiny == std::nextafter(1.0f, 2.0f));
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

}  // namespace
}  // namespace engine
