#pragma once

#include <functional>
#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

// Whether the device can reach a network: on Linux, a non-loopback interface
// that is up and running. Tests and scripts can force the answer.
class Reachability {
public:
    static NetworkReachability Current();
    static void Force(std::optional<bool> reachable);
    // Called when the answer changes: at a Force that changes it, or when
    // Current() finds the network come or go. An empty function removes it.
    static void SetChangeObserver(std::function<void(bool reachable)> observer);
};

}  // namespace engine
