#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Debug and error lines with the game's fixed texts. Errors always reach
// stderr; with echo on (the --log flag) every line also goes to stdout. The
// last lines are kept in a ring buffer so tests can read what was logged.
class Log {
public:
    enum class Level { Debug, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void Debug(std::string_view text);
    static void Error(std::string_view text);

    static void SetEcho(bool echo);

    // Oldest first. At most kCapacity lines are kept.
    static std::vector<Line> Captured();
    static bool Contains(std::string_view text);
    static std::size_t Count(std::string_view text);
    static void ClearCapture();

    static constexpr std::size_t kCapacity = 4096;
};

}  // namespace engine
