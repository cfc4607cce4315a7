/*
 * Turns numbers into text and back, independent of the locale. FormatGeneralText lets to_chars
 * round in scientific form, takes digits and exponent apart and lays them out again in fixed or
 * exponent form; FormatGeneral returns the same text as a string. ParseGeneral is the way back and
 * yields a value only when the whole text is a finite number.
 */
#include "game/core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

NumberText& NumberText::Append(std::string_view text) {
    // Every caller's text fits; a longer one is cut, never written past.
    const std::size_t n = std::min(text.size(), chars_.size() - size_);
    std::copy_n(text.data(), n, chars_.data() + size_);
    size_ += n;
    return *this;
}

NumberText FormatGeneralText(double value) {
    NumberText out;
    if (std::isnan(value)) return out.Append("NaN");
    if (std::isinf(value)) return out.Append(value > 0 ? "Infinity" : "-Infinity");
    if (value == 0.0) return out.Append("0");

    // Round to 15 significant digits first; the exponent of the rounded value
    // decides between fixed and exponent form (999999999999999.9 is 1E+15).
    char buf[40];
    // One digit before the point and 14 after it make the 15 significant digits: 1234.5 becomes
    // 1.23450000000000e+03.
    const char* const end =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const std::size_t ePos = text.find('e');
    int exponent = 0;
    // from_chars reads a minus but no plus, so only a plus is skipped along with the 'e'.
    std::from_chars(buf + ePos + (text[ePos + 1] == '+' ? 2 : 1), end, exponent);
    const bool negative = text[0] == '-';
    char digitChars[16];
    std::size_t count = 0;
    // Gathers at most 15 digits, which fit the 16 places. For 1234.5, once the trailing zeros are
    // gone, 12345 is left with exponent 3.
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (text[i] != '.') digitChars[count++] = text[i];
    while (count > 1 && digitChars[count - 1] == '0') --count;
    const std::string_view digits(digitChars, count);

    if (negative) out.Append('-');
    if (exponent >= 15 || exponent < -4) {
        out.Append(digits[0]);
        if (digits.size() > 1) out.Append('.').Append(digits.substr(1));
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out.Append(exp);
    }
    if (exponent < 0) {
        out.Append("0.");
        // 0.00015 has the digits 15 and exponent -4, so three zeros follow the point.
        for (int i = -exponent - 1; i > 0; --i) out.Append('0');
        return out.Append(digits);
    }
    // Exponent 3 means four integer digits: 12345 is split into 1234.5, while 1000, reduced to the
    // digit 1, gets its three zeros back.
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
        out.Append(digits);
        for (std::size_t i = digits.size(); i < intDigits; ++i) out.Append('0');
    } else {
        out.Append(digits.substr(0, intDigits)).Append('.').Append(digits.substr(intDigits));
    }
    return out;
}

std::string FormatGeneral(double value) {
    return std::string(FormatGeneralText(value).view());
}

std::string FloatText(float value) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end.ptr);
}

std::optional<double> ParseGeneral(std::string_view text) {
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes no '+'; one may lead, but not ahead of a '-'.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return std::nullopt;
    }
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // The end check turns away trailing characters, as in "12abc". from_chars also reads "inf" and
    // "nan", so finiteness needs its own test; empty text and values out of range come back as an
    // error code.
    if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}
