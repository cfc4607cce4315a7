#include "engine/platform/Reachability.h"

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

bool Reachable() {
    return forced ? *forced : InterfaceUp();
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
