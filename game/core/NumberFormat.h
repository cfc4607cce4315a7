#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A number's text held in place, so that labels relabelled while the game
// runs format without the heap. Long enough for every form below.
class NumberText {
public:
    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }

    NumberText& Append(std::string_view text);
    NumberText& Append(char c) { return Append(std::string_view(&c, 1)); }

private:
    std::array<char, 48> chars_{};
    std::size_t size_ = 0;
};

// The general numeric text of an amount, independent of the device language:
// at most 15 significant digits, '.' as decimal separator, no grouping, no
// trailing zeros, and exponent form ("1E+15", "1.5E-05") once the decimal
// exponent reaches 15 or falls to -5 (0.0001 stays fixed, 0.00001 is
// "1E-05"). Negative zero is written "0".
NumberText FormatGeneralText(double value);
std::string FormatGeneral(double value);

// The text of a single-precision value: the shortest form that reads back
// as the same float ("110", "7.5", "1e+06").
std::string FloatText(float value);

// Reads back what FormatGeneral writes (and any plain decimal or exponent
// text). The whole text must be a finite number; anything else is empty.
std::optional<double> ParseGeneral(std::string_view text);
