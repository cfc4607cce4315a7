/*
 * Brings a random token and delivered messages to the subscribed handlers in two hops: a task on
 * the service thread, then a post to the main thread. Both hops hold the handler lists weakly, so
 * one that outlives the service does nothing.
 */
#include "engine/platform/LocalPushMessaging.h"

#include <random>

#include "engine/platform/MainThreadQueue.h"

namespace engine {

LocalPushMessaging::LocalPushMessaging() : handlers_(std::make_shared<Handlers>()) {}

LocalPushMessaging::~LocalPushMessaging() {
    handlers_->open = false;
}

void LocalPushMessaging::OnTokenReceived(std::function<void(const std::string&)> handler) {
    handlers_->token.push_back(std::move(handler));
    // Only the first subscription starts a token. Handlers added before its post runs share that
    // token; one added after it has run is not called, since the list never shrinks back to empty.
    if (handlers_->token.size() != 1) return;
    std::weak_ptr<Handlers> weak = handlers_;
    thread_.Run([weak] {
        std::random_device device;
        std::uniform_int_distribution<int> hex(0, 15);
        std::string token;
        for (int i = 0; i < 64; ++i) token += "0123456789abcdef"[hex(device)];
        MainThreadQueue::Post([weak, token] {
            auto h = weak.lock();
            if (!h || !h->open) return;
            for (const auto& handler : h->token) handler(token);
        });
    });
}

void LocalPushMessaging::OnMessageReceived(std::function<void(const PushMessage&)> handler) {
    handlers_->message.push_back(std::move(handler));
}

void LocalPushMessaging::Deliver(PushMessage message) {
    // The handlers are read on the main thread only, inside the post.
    std::weak_ptr<Handlers> weak = handlers_;
    thread_.Run([weak, message = std::move(message)] {
        MainThreadQueue::Post([weak, message] {
            auto h = weak.lock();
            if (!h || !h->open) return;
            for (const auto& handler : h->message) handler(message);
        });
    });
}

}  // namespace engine
