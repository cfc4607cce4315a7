#pragma once

#include <string_view>

namespace engine {

// Crash reporting: a fatal signal leaves a report naming the user.
class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    // Main thread.
    virtual void SetUserId(std::string_view userId) = 0;
};

}  // namespace engine
