#include "engine/platform/LocalCrashReporter.h"

#ifndef __EMSCRIPTEN__
#include <execinfo.h>  // a browser has no native stack to walk
#endif
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Everything the handler reads is set up before it can run and is fixed
// storage: no allocation can happen inside it.
struct CrashState {
    char folder[1024] = {};
    // Two slots, so the handler never reads a user id half written: the
    // main thread fills the idle slot, then flips `current`.
    char userIds[2][128] = {};
    std::atomic<int> current{0};
    struct sigaction previous[kSignalCount];
    bool installed = false;
    alignas(16) char altStack[64 * 1024];
};

CrashState crash;

void Put(int fd, const char* text) {
    std::size_t len = std::strlen(text);
    while (len > 0) {
        const ssize_t n = write(fd, text, len);
        if (n <= 0) return;
        text += n;
        len -= static_cast<std::size_t>(n);
    }
}

// Decimal digits of v into buf (which holds 24), async-signal-safe.
const char* Digits(unsigned long long v, char* buf) {
    char* p = buf + 23;
    *p = '\0';
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    return p;
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void OnFatalSignal(int sig, siginfo_t*, void*) {
    char path[1200];
    char digits[24];
    char pidDigits[24];
    const unsigned long long now = static_cast<unsigned long long>(time(nullptr));
    // path := folder + "/crash-" + time + "-" + pid + ".txt", by hand.
    path[0] = '\0';
    std::strncat(path, crash.folder, sizeof path - 1);
    std::strncat(path, "/crash-", sizeof path - std::strlen(path) - 1);
    std::strncat(path, Digits(now, digits), sizeof path - std::strlen(path) - 1);
    std::strncat(path, "-", sizeof path - std::strlen(path) - 1);
    std::strncat(path, Digits(static_cast<unsigned long long>(getpid()), pidDigits),
                 sizeof path - std::strlen(path) - 1);
    std::strncat(path, ".txt", sizeof path - std::strlen(path) - 1);

    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        Put(fd, "Idle Trainer crash report\nsignal: ");
        Put(fd, SignalName(sig));
        Put(fd, "\nuser_id: ");
        Put(fd, crash.userIds[crash.current.load()]);
        Put(fd, "\ntime: ");
        Put(fd, Digits(now, digits));
        Put(fd, "\nbacktrace:\n");
#ifndef __EMSCRIPTEN__
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
#endif
        close(fd);
    }
    // Let the signal do what it would have done without us.
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) sigaction(sig, &crash.previous[i], nullptr);
    raise(sig);
}

}  // namespace

std::filesystem::path LocalCrashReporter::Folder(const std::filesystem::path& dataDir) {
    return dataDir / "crashes";
}

LocalCrashReporter::LocalCrashReporter(const std::filesystem::path& dataDir) {
    const std::filesystem::path folder = Folder(dataDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string text = folder.string();
    if (ec || text.size() >= sizeof crash.folder) {
        Log::Error("crash reports cannot be kept in " + text);
        return;
    }
    if (crash.installed) {
        Log::Error("a crash reporter is installed already");
        return;
    }
    std::memcpy(crash.folder, text.c_str(), text.size() + 1);
    // backtrace() loads its unwinder on first use, which allocates: do that
    // now rather than inside the handler.
#ifndef __EMSCRIPTEN__
    void* warm[4];
    backtrace(warm, 4);
#endif

#ifndef __EMSCRIPTEN__
    stack_t stack{};
    stack.ss_sp = crash.altStack;
    stack.ss_size = sizeof crash.altStack;
    sigaltstack(&stack, nullptr);  // a stack overflow still gets a report
#endif

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &crash.previous[i]);
    crash.installed = true;
    owner_ = true;
}

LocalCrashReporter::~LocalCrashReporter() {
    if (!owner_) return;
    for (std::size_t i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &crash.previous[i], nullptr);
    crash.installed = false;
}

void LocalCrashReporter::SetUserId(std::string_view userId) {
    if (!owner_) return;
    const int idle = 1 - crash.current.load();
    const std::size_t n = std::min(userId.size(), sizeof crash.userIds[0] - 1);
    std::memcpy(crash.userIds[idle], userId.data(), n);
    crash.userIds[idle][n] = '\0';
    crash.current.store(idle);
}

}  // namespace engine
