#include "engine/platform/ServiceThread.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {

ServiceThread::ServiceThread(std::function<void()> beforeFrame)
    : beforeFrame_(std::move(beforeFrame)), thread_([this] { Loop(); }) {
    // Input phase: before the frame drains the MainThreadQueue.
    step_.emplace(FramePhase::Input, [this] {
        if (beforeFrame_) beforeFrame_();
        Advance(Time::realtimeSinceStartup);
    });
}

ServiceThread::~ServiceThread() {
    step_.reset();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ServiceThread::Run(std::function<void()> task, double delaySeconds) {
    std::lock_guard lock(mutex_);
    // Due a hair after the published time, so a task added at zero delay
    // waits for the next frame's publication rather than running now.
    tasks_.push_back({clock_ + std::max(delaySeconds, 1e-6), nextSerial_++, std::move(task)});
}

bool ServiceThread::AnyDue() const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [this](const Task& t) { return t.due <= clock_ + 1e-9; });
}

void ServiceThread::Advance(double now) {
    std::unique_lock lock(mutex_);
    clock_ = now;
    if (!AnyDue()) return;
    wake_.notify_all();
    done_.wait(lock, [this] { return !AnyDue() && !running_; });
}

void ServiceThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || AnyDue(); });
        if (stop_) return;
        std::vector<Task> due;
        for (auto it = tasks_.begin(); it != tasks_.end();) {
            if (it->due <= clock_ + 1e-9) {
                due.push_back(std::move(*it));
                it = tasks_.erase(it);
            } else {
                ++it;
            }
        }
        std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
            return a.due != b.due ? a.due < b.due : a.serial < b.serial;
        });
        running_ = true;
        lock.unlock();
        for (Task& t : due) t.run();
        due.clear();  // the tasks' captures go here, on this thread
        lock.lock();
        running_ = false;
        done_.notify_all();
    }
}

}  // namespace engine
