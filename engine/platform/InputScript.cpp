/*
 * Turns the text of an input script into commands ordered by time, then hands them out as game
 * time passes. Text is cut into lines and words, and each line is checked first against the
 * grammar and then against the length of the run; the first bad line empties the result and sets
 * the error. A file goes through the same parser as text in memory. The player walks the sorted
 * list with one index that only moves forward. Tap points stay in script space throughout, and the
 * two conversions at the top level map them to and from pixels.
 */
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/input/Input.h"

namespace engine {
namespace {

constexpr double kReferenceWidth = kScriptSpace.x;
constexpr double kReferenceHeight = kScriptSpace.y;

// '\r' counts as blank so that lines ending in "\r\n" parse like the others; files are read in
// binary mode and keep it.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The words are views into `line`, so the script text must outlive them. Blanks at the end of a
// line add no empty word, because then `i` equals `start`.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// std::from_chars ignores the global locale, so "2.5" is 2.5 on every device.
// The whole word must be the number: "2.5s" is not 2.5.
std::optional<double> ParseNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars reads "inf" and "nan" as numbers, hence the isfinite test; "1e999" already fails
    // through `ec`.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Returns the error text for a bad line, or nothing when `command` was filled in.
std::optional<std::string> ParseCommand(const std::vector<std::string_view>& words,
                                        ScriptCommand& command) {
    std::optional<double> time = ParseNumber(words[0]);
    if (!time || *time < 0)
        return "time '" + std::string(words[0]) + "' is not a finite number >= 0";
    command.time = *time + 0.0;  // turns -0 into 0
    if (words.size() < 2) return std::string("missing command after the time");

    const std::string_view verb = words[1];
    // Unsigned, so the size check above must come first or a lone time would wrap around. "2 tap
    // 10 20" has four words and two arguments.
    const std::size_t arguments = words.size() - 2;
    auto usage = [](const char* form) { return "expected 'TIME " + std::string(form) + "'"; };

    if (verb == "tap") {
        if (arguments != 2) return usage("tap X Y");
        std::optional<double> x = ParseNumber(words[2]);
        if (!x || *x < 0 || *x > kReferenceWidth)
            return "tap X '" + std::string(words[2]) + "' is not a number in [0, 1080]";
        std::optional<double> y = ParseNumber(words[3]);
        if (!y || *y < 0 || *y > kReferenceHeight)
            return "tap Y '" + std::string(words[3]) + "' is not a number in [0, 1920]";
        command.kind = ScriptCommand::Kind::Tap;
        command.x = static_cast<float>(*x);
        command.y = static_cast<float>(*y);
    } else if (verb == "click") {
        if (arguments != 1) return usage("click PATH");
        command.kind = ScriptCommand::Kind::Click;
        // A path is a single word, so one that contains a blank is refused by the argument count
        // above.
        command.path = words[2];
    } else if (verb == "hold") {
        if (arguments != 2) return usage("hold PATH SECONDS");
        std::optional<double> duration = ParseNumber(words[3]);
        if (!duration || *duration <= 0)
            return "hold duration '" + std::string(words[3]) + "' is not a finite number > 0";
        command.kind = ScriptCommand::Kind::Hold;
        command.path = words[2];
        command.duration = *duration;
    } else if (verb == "offline" || verb == "online") {
        if (arguments != 0) return usage(verb == "offline" ? "offline" : "online");
        command.kind =
            verb == "offline" ? ScriptCommand::Kind::Offline : ScriptCommand::Kind::Online;
    } else if (verb == "key") {
        if (arguments != 1) return usage("key NAME");
        const std::optional<Input::Key> key = Input::KeyNamed(words[2]);
        if (!key) return "key '" + std::string(words[2]) + "' is not F3 or F5";
        command.kind = ScriptCommand::Kind::Key;
        command.key = *key;
    } else {
        return "unknown command '" + std::string(verb) + "'";
    }
    return std::nullopt;
}

// Gives the shortest text that reads back as the same double, such as "2.5". to_chars writes no
// terminating null, so the string is built up to `end`.
std::string Seconds(double seconds) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, seconds);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::optional<std::string> ParseLine(const std::vector<std::string_view>& words, double runSeconds,
                                     ScriptCommand& command) {
    if (std::optional<std::string> error = ParseCommand(words, command)) return error;
    // Only a hold sets a duration; for the other kinds this equals the command's time.
    const double last = command.time + command.duration;  // a hold's release
    // Two finite numbers can still add up to infinity: 1e308 + 1e308 is beyond the range of a
    // double.
    if (!std::isfinite(last))
        return "hold ends at a time that is not finite (" + Seconds(command.time) + " + " +
               Seconds(command.duration) + ")";
    // With a run of 10 s, "12 tap 1 1" fails here, while "8 hold A 3" passes and fails the next
    // check because it ends at 11. Ending at exactly 10 is accepted.
    if (runSeconds > 0 && command.time > runSeconds)
        return "time " + Seconds(command.time) + " is past the end of the run at " +
               Seconds(runSeconds) + " s";
    if (runSeconds > 0 && last > runSeconds)
        return "hold ends at " + Seconds(last) + ", past the end of the run at " +
               Seconds(runSeconds) + " s";
    return std::nullopt;
}

}  // namespace

glm::vec2 ScriptToScreen(glm::vec2 point) {
    return point / kScriptSpace * Input::screenSize;
}
// The inverse of ScriptToScreen, up to rounding. Both parts of the screen size must be nonzero
// here.
glm::vec2 ScreenToScript(glm::vec2 point) {
    return point / Input::screenSize * kScriptSpace;
}

InputScriptParse ParseInputScript(std::string_view text, double runSeconds) {
    InputScriptParse result;
    int lineNumber = 0;
    std::size_t lineStart = 0;
    // The last line sets `lineStart` to size + 1, which ends the loop. Text that ends in '\n'
    // gives one more, empty line, which is skipped.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;

        std::vector<std::string_view> words = SplitWords(line);
        // '#' marks a comment only at the start of a line; after a command it counts as one more
        // argument and makes the line fail.
        if (words.empty() || words[0].front() == '#') continue;

        ScriptCommand command{};
        command.line = lineNumber;
        if (std::optional<std::string> error = ParseLine(words, runSeconds, command)) {
            result.commands.clear();
            result.error = "script line " + std::to_string(lineNumber) + ": " + *error;
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    // Lines need not be in time order. Commands with equal times keep their order in the script,
    // so a tap written before a click at the same second stays first.
    std::stable_sort(
        result.commands.begin(), result.commands.end(),
        [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return result;
}

InputScriptParse LoadInputScript(const std::filesystem::path& file, double runSeconds) {
    InputScriptParse result;
    std::error_code ec;
    // A directory opens fine as a stream and then reads as empty; say so instead.
    if (std::filesystem::is_directory(file, ec)) {
        result.error = "cannot read script file '" + file.string() + "': it is a directory";
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is no error: it parses to zero commands.
    if (!in.is_open() || in.bad()) {
        result.error = "cannot read script file '" + file.string() + "'";
        return result;
    }
    return ParseInputScript(text, runSeconds);
}

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptCommand> commands)
    : commands_(std::move(commands)) {
    // Cheap insurance: the player relies on the order, whoever built the list.
    std::stable_sort(
        commands_.begin(), commands_.end(),
        [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
}

// Commands at 1, 2, 2 and 5 s: TakeDue(2) returns three, TakeDue(4) none, TakeDue(5) the last. A
// long frame gets everything it passed over at once, and a smaller time than before returns
// nothing new.
std::vector<ScriptCommand> InputScriptPlayer::TakeDue(double gameTime) {
    std::vector<ScriptCommand> due;
    while (next_ < commands_.size() && commands_[next_].time <= gameTime)
        due.push_back(commands_[next_++]);
    return due;
}

}  // namespace engine
