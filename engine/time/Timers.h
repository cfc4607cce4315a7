#pragma once

#include <memory>

#include "engine/core/InplaceFunction.h"

namespace engine {

struct TimerState;

// Owns one timer: cancelling it (Dispose, reset by assignment, destruction)
// guarantees its callback never runs again.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose();
    // True while the timer may still fire.
    bool active() const;

private:
    std::shared_ptr<TimerState> state_;
};

// Repeating and one-shot timers, run on the main thread in the timer step of
// the frame. Game-time timers follow timeScale; real-time ones do not. A
// timer's first tick comes one full period after it starts, never in the
// frame it was started.
class Timers {
public:
    using Callback = InplaceFunction<void(), 64>;
    static Subscription Once(double delay, Callback callback);
    static Subscription Interval(double period, Callback callback);
    static Subscription OnceRealtime(double delay, Callback callback);
    static Subscription IntervalRealtime(double period, Callback callback);
};

}  // namespace engine
