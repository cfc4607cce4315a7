#pragma once

#include <memory>
#include <vector>

#include "engine/platform/PushMessaging.h"
#include "engine/platform/ServiceThread.h"

namespace engine {

// Push messaging on the device: the first token subscription gets a fresh
// random registration token, and Deliver sends a message to this install
// as a push server would. Both arrive from the service's thread.
class LocalPushMessaging : public PushMessaging {
public:
    LocalPushMessaging();
    ~LocalPushMessaging() override;

    void OnTokenReceived(std::function<void(const std::string& token)> handler) override;
    void OnMessageReceived(std::function<void(const PushMessage&)> handler) override;

    // Any thread.
    void Deliver(PushMessage message);

private:
    struct Handlers {
        bool open = true;
        std::vector<std::function<void(const std::string&)>> token;
        std::vector<std::function<void(const PushMessage&)>> message;
    };
    std::shared_ptr<Handlers> handlers_;  // main thread
    ServiceThread thread_;
};

}  // namespace engine
