#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// The worker thread of a local service: runs its tasks away from the game
// loop, each once the game's real time reaches its due time, and a task
// hands its answer to the game through the MainThreadQueue.
//
// Due times are kept in frames, not in wall-clock time: at the start of
// every frame the main thread publishes the real time and waits until every
// task due by then has run, so a task's notifications are drained in the
// frame it fell due in. A headless run, which steps its frames as fast as it
// can, therefore sees every answer at the same frame each time.
//
// The browser build has no threads: there Advance runs the due tasks itself,
// on the main thread, in the same order and in the same frame.
class ServiceThread {
public:
    // `beforeFrame`, when given, runs on the main thread at the start of
    // every frame, just before the due tasks (it may add some).
    explicit ServiceThread(std::function<void()> beforeFrame = {});
    // Tasks that have not fallen due are dropped.
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Any thread. Due `delaySeconds` of real time from now; 0: at the start
    // of the next frame. Tasks due together run in the order they were added.
    void Run(std::function<void()> task, double delaySeconds = 0.0);

private:
    struct Task {
        double due;
        std::uint64_t serial;
        std::function<void()> run;
    };
    void Advance(double now);  // main thread, once a frame
    bool AnyDue() const;
    std::vector<Task> TakeDue();  // under the lock, in due order
#ifndef __EMSCRIPTEN__
    void Loop();
#endif

    std::function<void()> beforeFrame_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Task> tasks_;
    std::uint64_t nextSerial_ = 0;
    double clock_ = 0;  // the real time the main thread last published
#ifndef __EMSCRIPTEN__
    bool running_ = false;  // the worker is running a batch
    bool stop_ = false;
    std::thread thread_;
#endif
    std::optional<FrameSystem> step_;
};

}  // namespace engine
