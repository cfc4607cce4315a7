/*
 * Writes log lines to the console and keeps the recent ones in memory. Both levels go through
 * Write, which prints and stores a line under one lock; the query methods take the same lock, so
 * they can run while other threads log. Debug lines are printed only with echo on, but are stored
 * either way.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;  // services may log from their worker threads
    std::deque<Log::Line> lines;
    bool echo = false;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(Log::Level level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stdout, "%s%.*s\n", level == Log::Level::Error ? "[error] " : "",
                     static_cast<int>(text.size()), text.data());
        std::fflush(stdout);
    }
    if (level == Log::Level::Error && !s.echo) {
        std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(text.size()), text.data());
    }
    s.lines.push_back({level, std::string(text)});
    // Each call adds one line, so dropping one is enough: the 4097th pushes out the first.
    if (s.lines.size() > Log::kCapacity) s.lines.pop_front();
}

}  // namespace

void Log::Debug(std::string_view text) {
    Write(Level::Debug, text);
}
void Log::Error(std::string_view text) {
    Write(Level::Error, text);
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

std::vector<Log::Line> Log::Captured() {
    std::lock_guard lock(State().mutex);
    return {State().lines.begin(), State().lines.end()};
}

bool Log::Contains(std::string_view text) {
    return Count(text) > 0;
}

// Counts lines whose whole text equals `text`; a substring does not match.
std::size_t Log::Count(std::string_view text) {
    std::lock_guard lock(State().mutex);
    std::size_t n = 0;
    for (const Line& line : State().lines)
        if (line.text == text) ++n;
    return n;
}

void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
}

}  // namespace engine
