#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

// What a suspended routine waits for. Set by the awaitables below and read by
// the scheduler once per frame.
struct RoutineWait {
    enum class Kind { None, Frame, Seconds, SecondsRealtime, Until };
    Kind kind = Kind::None;
    double seconds = 0.0;
    double elapsed = 0.0;
    std::int64_t sinceFrame = 0;
    std::function<bool()> condition;
};

// The return type of a timed routine: a C++20 coroutine started by
// Component::StartCoroutine. It reads like a numbered list of steps:
//   Routine Load() { Post(...); while (!op->isDone()) co_await Wait::Frame(); ... }
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
std::int64_t CurrentFrame();

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        wait.sinceFrame = CurrentFrame();
        h.promise().wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Awaitables for routines. A wait never ends in the frame it began.
struct Wait {
    // Resumes on the first frame at which at least `seconds` of game time
    // (scaled by timeScale) have passed since the wait began.
    static detail::WaitAwaiter Seconds(double seconds) {
        return {{RoutineWait::Kind::Seconds, seconds, 0.0, 0, {}}};
    }
    // The same in unscaled time: runs on while the game is frozen.
    static detail::WaitAwaiter SecondsRealtime(double seconds) {
        return {{RoutineWait::Kind::SecondsRealtime, seconds, 0.0, 0, {}}};
    }
    // Resumes on the next frame.
    static detail::WaitAwaiter Frame() { return {{RoutineWait::Kind::Frame, 0.0, 0.0, 0, {}}}; }
    // Tests the condition once per frame from the next frame on.
    static detail::WaitAwaiter Until(std::function<bool()> condition) {
        return {{RoutineWait::Kind::Until, 0.0, 0.0, 0, std::move(condition)}};
    }
};

}  // namespace engine
