/*
 * Checks number formatting and parsing as a pair: doubles become text of at most fifteen
 * significant digits, and text becomes a double or an empty optional. Tables of values cover the
 * formatter and the rejected input, and a round trip ties the two functions together.
 */
#include "game/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    double value;
    const char* text;
};

// Plain notation holds from 0.0001 up to fifteen integer digits, with an exponent outside that.
// Rounding comes before the choice: 999999999999999.9 rounds up to sixteen digits and so prints as
// 1E+15.
TEST(NumberFormatTest, FormatsAtFifteenSignificantDigitsInGeneralForm) {
    const std::vector<FormatCase> cases{
        {0, "0"},
        {-0.0, "0"},
        {100, "100"},
        {1234.5, "1234.5"},
        {-5.25, "-5.25"},
        {0.1, "0.1"},
        {0.30000000000000004, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.5e6, "2500000"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-05"},
        {-1.5e-5, "-1.5E-05"},
        {1e-100, "1E-100"},
        {1e14, "100000000000000"},
        {999999999999999, "999999999999999"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {-1e15, "-1E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1e100, "1E+100"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.text;
}

// Exact equality works because these values need no more than fifteen digits; one third would come
// back changed.
TEST(NumberFormatTest, ParsesWhatItFormats) {
    for (double value : {0.0, 100.0, 1234.5, -5.25, 0.1, 1e-5, 0.0001, 987654.321, 1e15,
                         999999999999999.0, 2.5e40, -7e-300}) {
        const std::optional<double> parsed = ParseGeneral(FormatGeneral(value));
        ASSERT_TRUE(parsed.has_value()) << FormatGeneral(value);
        EXPECT_EQ(*parsed, value) << FormatGeneral(value);
    }
    EXPECT_EQ(ParseGeneral("1.23456789012346E+17"), 1.23456789012346e17);
    EXPECT_EQ(ParseGeneral("+5"), 5.0);
    EXPECT_EQ(ParseGeneral("1e3"), 1000.0);
}

// The whole text must be the number, so surrounding blanks, a decimal comma and values overflowing
// a double give an empty result.
TEST(NumberFormatTest, RejectsAnythingButOneFiniteNumber) {
    for (const char* bad : {"", "abc", "1.2.3", "inf", "-inf", "Infinity", "nan", "NaN", "1e400",
                            "-1e400", " 1", "1 ", "1,5", "+", "+-5", "--5", "0x10", "1e"}) {
        EXPECT_FALSE(ParseGeneral(bad).has_value()) << '"' << bad << '"';
    }
}

}  // namespace
