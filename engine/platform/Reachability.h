#pragma once

#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

// Whether the device can reach a network: on Linux, a non-loopback interface
// that is up and running. Tests and scripts can force the answer.
class Reachability {
public:
    static NetworkReachability Current();
    static void Force(std::optional<bool> reachable);
};

}  // namespace engine
