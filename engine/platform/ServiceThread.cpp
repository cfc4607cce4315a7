#include "engine/platform/ServiceThread.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
ServiceThread::ServiceThread() = default;

ServiceThread::~ServiceThread() {
    if (timer_) emscripten_clear_timeout(timer_);
    RunQueued(this);
}

void ServiceThread::Run(std::function<void()> task) {
    tasks_.push_back(std::move(task));
    if (!timer_) timer_ = emscripten_set_timeout(&ServiceThread::RunQueued, 0.0, this);
}

void ServiceThread::RunQueued(void* self) {
    auto& service = *static_cast<ServiceThread*>(self);
    service.timer_ = 0;
    while (!service.tasks_.empty()) {
        std::function<void()> task = std::move(service.tasks_.front());
        service.tasks_.pop_front();
        task();
    }
}
#else

ServiceThread::ServiceThread() : thread_([this] { Loop(); }) {}

ServiceThread::~ServiceThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ServiceThread::Run(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void ServiceThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and nothing left to do
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

#endif

}  // namespace engine
