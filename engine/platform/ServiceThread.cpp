/*
 * Runs queued tasks on a worker thread in step with the game's frames. Advance publishes the time,
 * wakes Loop and blocks until the due tasks are done. One mutex guards the task list, clock and
 * flags; it is released while tasks run, so a task may itself call Run.
 */
#include "engine/platform/ServiceThread.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {

ServiceThread::ServiceThread(std::function<void()> beforeFrame)
    : beforeFrame_(std::move(beforeFrame))
#ifndef __EMSCRIPTEN__
      ,
      thread_([this] { Loop(); })
#endif
{
    // Input phase: before the frame drains the MainThreadQueue.
    step_.emplace(FramePhase::Input, [this] {
        if (beforeFrame_) beforeFrame_();
        Advance(Time::realtimeSinceStartup);
    });
}

ServiceThread::~ServiceThread() {
    // The frame step goes first, so no later frame can call Advance and wait on a worker that has
    // stopped.
    step_.reset();
#ifndef __EMSCRIPTEN__
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
#endif
}

void ServiceThread::Run(std::function<void()> task, double delaySeconds) {
    std::lock_guard lock(mutex_);
    // Due a hair after the published time, so a task added at zero delay
    // waits for the next frame's publication rather than running now.
    tasks_.push_back({clock_ + std::max(delaySeconds, 1e-6), nextSerial_++, std::move(task)});
}

bool ServiceThread::AnyDue() const {
    // The slack must stay below Run's smallest delay: at clock 10 a zero-delay task is due at
    // 10.000001, past the limit of 10.000000001, so it waits.
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [this](const Task& t) { return t.due <= clock_ + 1e-9; });
}

void ServiceThread::Advance(double now) {
    std::unique_lock lock(mutex_);
    clock_ = now;
    if (!AnyDue()) return;
#ifdef __EMSCRIPTEN__
    while (AnyDue()) {
        std::vector<Task> due = TakeDue();
        lock.unlock();
        for (Task& t : due) t.run();
        due.clear();
        lock.lock();
    }
#else
    wake_.notify_all();
    // No due task left is not enough: TakeDue empties the list before the batch runs, so running_
    // must be false as well.
    done_.wait(lock, [this] { return !AnyDue() && !running_; });
#endif
}

std::vector<ServiceThread::Task> ServiceThread::TakeDue() {
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->due <= clock_ + 1e-9) {
            due.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    // std::sort may reorder equal elements, so the serial settles ties.
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
        return a.due != b.due ? a.due < b.due : a.serial < b.serial;
    });
    return due;
}

#ifndef __EMSCRIPTEN__
void ServiceThread::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || AnyDue(); });
        if (stop_) return;
        std::vector<Task> due = TakeDue();
        running_ = true;
        lock.unlock();
        for (Task& t : due) t.run();
        due.clear();  // the tasks' captures go here, on this thread
        lock.lock();
        running_ = false;
        done_.notify_all();
    }
}
#endif

}  // namespace engine
