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
}  // namespace

NetworkReachability Reachability::Current() {
    const bool reachable = forced ? *forced : InterfaceUp();
    return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                     : NetworkReachability::NotReachable;
}

void Reachability::Force(std::optional<bool> reachable) {
    forced = reachable;
}

}  // namespace engine
