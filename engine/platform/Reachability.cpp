#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace engine {
namespace {
std::optional<bool> forced;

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
