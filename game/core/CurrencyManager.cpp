#include "game/core/CurrencyManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "game/core/NumberFormat.h"

namespace {

// Entry k stands for a factor of 1000^(k+1).
constexpr std::array<std::string_view, 30> kFormat{
    "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak",
    "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};

// 1000^k as the nearest double to the exact power (literals are correctly
// rounded; a product of rounded powers would drift in the last bit).
constexpr std::array<double, 31> kThousandPow{
    1e0,  1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21, 1e24, 1e27, 1e30, 1e33, 1e36, 1e39, 1e42, 1e45,
    1e48, 1e51, 1e54, 1e57, 1e60, 1e63, 1e66, 1e69, 1e72, 1e75, 1e78, 1e81, 1e84, 1e87, 1e90};

// Rounds to an integer, an exact half going to the even neighbour. value -
// floor(value) is exact for every double, so the tie test is exact too.
double RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double fraction = value - down;
    if (fraction > 0.5) return down + 1;
    if (fraction < 0.5) return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// Rounds a (1 <= a < 100) to one decimal, half to even, deciding on the exact
// value of a: a * 10 as a double is itself rounded and can turn 1.1499999...
// (the double nearest 1.15) into a false tie. fma gives the correctly rounded
// result of a * 10 - c, whose sign is the sign of the exact difference.
double RoundTenthHalfEven(double a) {
    double tenths = std::floor(a * 10);
    if (std::fma(a, 10.0, -tenths) < 0) tenths -= 1;
    if (std::fma(a, 10.0, -(tenths + 1)) >= 0) tenths += 1;
    // Now tenths <= a * 10 < tenths + 1, exactly.
    const double side = std::fma(a, 10.0, -(tenths + 0.5));
    if (side > 0 || (side == 0 && std::fmod(tenths, 2.0) != 0)) tenths += 1;
    return tenths / 10;
}

NumberText WithCommas(NumberText text) {
    NumberText out;
    for (char c : text.view()) out.Append(c == '.' ? ',' : c);
    return out;
}

}  // namespace

NumberText CurrencyManager::ConvertText(double input) {
    if (input < 1000) return FormatGeneralText(RoundHalfEven(input));

    for (std::size_t k = 1; k <= kFormat.size(); ++k) {
        const double a = input / kThousandPow[k];
        if (a < 1000) {
            const double rounded = a < 100 ? RoundTenthHalfEven(a) : RoundHalfEven(a);
            return WithCommas(FormatGeneralText(rounded).Append(kFormat[k - 1]));
        }
    }

    const NumberText text = WithCommas(FormatGeneralText(input / kThousandPow[kFormat.size()]));
    engine::Log::Debug("offline: " + std::string(text.view()));
    return text;
}

std::string CurrencyManager::Convert(double input) {
    return std::string(ConvertText(input).view());
}
