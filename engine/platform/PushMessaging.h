#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
};

// Push messaging: a registration token for this install, and messages sent
// to it. Both notifications run on the main thread.
class PushMessaging {
public:
    virtual ~PushMessaging() = default;

    // Main thread. Subscriptions last as long as the service.
    virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
    virtual void OnMessageReceived(std::function<void(const PushMessage&)> handler) = 0;
};

}  // namespace engine
