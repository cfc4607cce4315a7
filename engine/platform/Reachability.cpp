#include "engine/platform/Reachability.h"

#include <chrono>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

namespace engine {
namespace {
std::optional<bool> forced;
std::optional<bool> lastAnswer;
std::function<void(bool)> observer;

void Answer(bool reachable) {
    if (lastAnswer == reachable) return;
    // The first answer is a change only when it is "offline": a run starts online.
    const bool changed = lastAnswer.has_value() || !reachable;
    lastAnswer = reachable;
    if (changed && observer) observer(reachable);
}

#ifdef __EMSCRIPTEN__
// A page sees no network interfaces; the browser says whether it is online.
bool InterfaceUp() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
#else
bool InterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up = true;
    }
    freeifaddrs(list);
    return up;
}
#endif

// Asking the system walks every interface through a socket (about 100 us);
// the answer is kept for a second of wall-clock time, so a run many times
// faster than real time does not spend its time asking. The ad network's
// worker asks too, hence the lock.
bool InterfaceUpLately() {
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static std::optional<Clock::time_point> askedAt;
    static bool up = false;
    const std::lock_guard lock(mutex);
    const Clock::time_point now = Clock::now();
    if (!askedAt || now - *askedAt >= std::chrono::seconds(1)) {
        up = InterfaceUp();
        askedAt = now;
    }
    return up;
}

bool Reachable() {
    return forced ? *forced : InterfaceUpLately();
}
}  // namespace

NetworkReachability Reachability::Current() {
    const bool reachable = Reachable();
    Answer(reachable);
    return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                     : NetworkReachability::NotReachable;
}

void Reachability::Force(std::optional<bool> reachable) {
    forced = reachable;
    Answer(Reachable());
}

void Reachability::SetChangeObserver(std::function<void(bool reachable)> observer_) {
    observer = std::move(observer_);
}

}  // namespace engine
