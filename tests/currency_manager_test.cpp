#include "game/core/CurrencyManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace {

struct ConvertCase {
    double input;
    const char* text;
};

TEST(CurrencyManagerTest, ConvertsEveryMagnitude) {
    const ConvertCase cases[] = {
        {0, "0"},
        {999.4, "999"},
        {2.5, "2"},  // half to even
        {3.5, "4"},
        {999.5, "1000"},  // rounded after the magnitude is chosen: no suffix
        {-5.5, "-6"},     // negative amounts are rounded, never suffixed
        {-0.4, "0"},
        {1000, "1K"},
        {1500, "1,5K"},
        {2000, "2K"},  // no trailing ",0"
        {1250, "1,2K"},
        {1750, "1,8K"},
        // 1.15 is stored as 1.1499999..., so this is no tie and goes down.
        {1150, "1,1K"},
        {123456, "123K"},  // no decimals from 100 of a magnitude on
        {999999, "1000K"},
        {99960, "100K"},
        {2.5e6, "2,5M"},
        {1e12, "1T"},
        {1e15, "1aa"},
        {4.5e44, "450aj"},
        {9.99e92, "999az"},
    };
    for (const ConvertCase& c : cases)
        EXPECT_EQ(CurrencyManager::Convert(c.input), c.text) << "input " << c.input;
}

TEST(CurrencyManagerTest, AmountsBeyondTheLastSuffixAreLoggedUnrounded) {
    engine::Log::ClearCapture();
    EXPECT_EQ(CurrencyManager::Convert(1.5e93), "1500");
    EXPECT_EQ(CurrencyManager::Convert(1.23456e95), "123456");
    EXPECT_TRUE(engine::Log::Contains("offline: 1500"));
    EXPECT_TRUE(engine::Log::Contains("offline: 123456"));
    // Below the limit nothing is logged.
    engine::Log::ClearCapture();
    CurrencyManager::Convert(9.99e92);
    EXPECT_FALSE(engine::Log::Contains("offline: "));
}

}  // namespace
