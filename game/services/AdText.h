#pragma once

#include <string>
#include <string_view>
#include <vector>

// The ad and service log lines are written with numbered holes ("{0}"), so
// each reads in the code exactly as it reads in the log.
namespace adtext {

inline std::string Fill(std::string_view format, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
            format[i + 1] >= '0' && format[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(format[i + 1] - '0');
            if (n < values.size()) out += values[n];
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace adtext
