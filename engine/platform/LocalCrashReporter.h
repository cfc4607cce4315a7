#pragma once

#include <filesystem>

#include "engine/platform/CrashReporter.h"

namespace engine {

// Crash reports kept on the device: a fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT) writes dataDir/crashes/crash-<unix time>-<pid>.txt with
// the signal, the user id and a backtrace, then lets the signal end the
// process as it would have. The handler only calls async-signal-safe
// functions and allocates nothing: everything it needs is prepared here.
// One reporter at a time; destruction puts the previous handlers back.
class LocalCrashReporter : public CrashReporter {
public:
    explicit LocalCrashReporter(const std::filesystem::path& dataDir);
    ~LocalCrashReporter() override;
    LocalCrashReporter(const LocalCrashReporter&) = delete;
    LocalCrashReporter& operator=(const LocalCrashReporter&) = delete;

    void SetUserId(std::string_view userId) override;

    static std::filesystem::path Folder(const std::filesystem::path& dataDir);

private:
    bool owner_ = false;  // this one installed the handlers
};

}  // namespace engine
