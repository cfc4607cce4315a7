#include "engine/platform/MainThreadQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct QueueState {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

QueueState& State() {
    static QueueState state;
    return state;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    s.pending.push_back(std::move(fn));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        QueueState& s = State();
        std::lock_guard lock(s.mutex);
        batch.swap(s.pending);
    }
    // Run unlocked: a callback may post, and a worker must never wait on game code.
    for (std::function<void()>& fn : batch) fn();
    return batch.size();
}

void MainThreadQueue::Clear() {
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    s.pending.clear();
}

}  // namespace engine
