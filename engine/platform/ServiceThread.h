#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// One worker thread of a local service: runs its tasks in order, away from
// the game loop. A task hands its answer to the game through the
// MainThreadQueue. Destruction finishes the queued tasks, then joins.
class ServiceThread {
public:
    ServiceThread();
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    void Run(std::function<void()> task);

private:
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the tasks run in order on the main
    // thread from a zero-delay timer, between frames.
    static void RunQueued(void* self);

    std::deque<std::function<void()>> tasks_;
    int timer_ = 0;
#else
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    std::thread thread_;
#endif
};

}  // namespace engine
