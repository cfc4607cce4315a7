#include "engine/time/Scheduler.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"

namespace engine {

// Float sums of frame times drift (sixty steps of 1/60 add up to 0.99999…);
// a wait that is due within this margin counts as due.
constexpr double kDueEpsilon = 1e-6;

struct TimerState {
    Timers::Callback callback;
    double period = 0.0;
    double remaining = 0.0;
    std::int64_t sinceFrame = 0;
    bool repeating = false;
    bool realtime = false;
    bool cancelled = false;
};

namespace detail {

std::int64_t CurrentFrame() {
    return Time::frameCount;
}

namespace {

struct RoutineEntry {
    RoutineId id;
    const Component* owner;
    Ref<Component> ownerRef;
    Routine::Handle handle;
};

std::vector<RoutineEntry>& RoutineList() {
    static std::vector<RoutineEntry> list;
    return list;
}
RoutineId nextRoutineId = 1;

std::vector<std::shared_ptr<TimerState>>& TimerList() {
    static std::vector<std::shared_ptr<TimerState>> list;
    return list;
}

// The routines whose steps are running now, innermost last (a step may
// start another routine). One of them stopped from inside a step (say, it
// deactivates its own object) is only marked; its frame is freed once its
// step has returned, never while it runs.
struct RunningStep {
    Routine::Handle handle;
    bool stopped = false;
};
std::vector<RunningStep>& Running() {
    static std::vector<RunningStep> running;
    return running;
}

void Kill(RoutineEntry& entry) {
    if (!entry.handle) return;
    auto handle = entry.handle;
    entry.handle = {};
    for (RunningStep& step : Running())
        if (step.handle == handle) {
            step.stopped = true;
            return;
        }
    handle.destroy();
}

// Runs one step. False when the routine ended or was stopped during it; its
// frame is freed then.
bool Step(Routine::Handle handle) {
    Running().push_back({handle, false});
    handle.resume();
    const bool stopped = Running().back().stopped;
    Running().pop_back();
    if (stopped || handle.done()) {
        handle.destroy();
        return false;
    }
    return true;
}

bool IsDue(RoutineWait& wait) {
    if (wait.sinceFrame >= Time::frameCount) return false;  // never in the frame it began
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame:
            return true;
        case RoutineWait::Kind::Seconds:
            wait.elapsed += Time::deltaTime;
            return wait.elapsed + kDueEpsilon >= wait.seconds;
        case RoutineWait::Kind::SecondsRealtime:
            wait.elapsed += Time::unscaledDeltaTime;
            return wait.elapsed + kDueEpsilon >= wait.seconds;
        case RoutineWait::Kind::Until:
            return !wait.condition || wait.condition();
    }
    return true;
}

}  // namespace

RoutineId Routines::Start(Component* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    const RoutineId id = nextRoutineId++;
    RoutineList().push_back({id, owner, Ref<Component>(owner), handle});
    // The first step runs at once. It is listed already, so stopping its
    // owner from inside the step stops it too.
    const std::size_t index = RoutineList().size() - 1;
    if (!Step(handle)) RoutineList()[index].handle = {};
    return id;
}

void Routines::Stop(RoutineId id) {
    for (auto& entry : RoutineList())
        if (entry.id == id) Kill(entry);
}

void Routines::StopAll(const Component* owner) {
    for (auto& entry : RoutineList())
        if (entry.owner == owner) Kill(entry);
}

void Routines::ResumeDue() {
    auto& list = RoutineList();
    // Routines started while resuming are appended; they began this frame
    // and are not due, so only the entries present now are visited.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!list[i].handle) continue;
        if (!list[i].ownerRef) {
            Kill(list[i]);
            continue;
        }
        if (!IsDue(list[i].handle.promise().wait)) continue;
        Routine::Handle handle = list[i].handle;
        handle.promise().wait = {};
        // The step may grow the list, so the entry is found by index again.
        if (!Step(handle)) list[i].handle = {};
    }
    std::erase_if(list, [](const RoutineEntry& e) { return !e.handle; });
}

void Routines::Reset() {
    for (auto& entry : RoutineList()) Kill(entry);
    RoutineList().clear();
}

void TimerQueue::RunDue() {
    auto& list = TimerList();
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<TimerState> timer = list[i];
        if (timer->cancelled || timer->sinceFrame >= Time::frameCount) continue;
        timer->remaining -= timer->realtime ? Time::unscaledDeltaTime : Time::deltaTime;
        while (!timer->cancelled && timer->remaining <= kDueEpsilon) {
            if (timer->repeating) {
                timer->remaining += timer->period;
            } else {
                timer->cancelled = true;
            }
            // Cancelling only flags the timer, so the callback lives through
            // its own cancellation.
            timer->callback();
        }
    }
    std::erase_if(list, [](const std::shared_ptr<TimerState>& t) { return t->cancelled; });
}

void TimerQueue::Reset() {
    for (auto& timer : TimerList()) timer->cancelled = true;
    TimerList().clear();
}

}  // namespace detail

namespace {
Subscription AddTimer(double seconds, bool repeating, bool realtime, Timers::Callback cb) {
    auto state = std::allocate_shared<TimerState>(RecyclingAllocator<TimerState>());
    state->callback = std::move(cb);
    // A zero period would loop forever inside one frame.
    state->period = std::max(seconds, repeating ? 1e-3 : 0.0);
    state->remaining = state->period;
    state->repeating = repeating;
    state->realtime = realtime;
    state->sinceFrame = Time::frameCount;
    detail::TimerList().push_back(state);
    return Subscription(state);
}
}  // namespace

void Subscription::Dispose() {
    if (state_) {
        state_->cancelled = true;
        state_.reset();
    }
}

bool Subscription::active() const {
    return state_ && !state_->cancelled;
}

Subscription Timers::Once(double delay, Timers::Callback cb) {
    return AddTimer(delay, false, false, std::move(cb));
}
Subscription Timers::Interval(double period, Timers::Callback cb) {
    return AddTimer(period, true, false, std::move(cb));
}
Subscription Timers::OnceRealtime(double delay, Timers::Callback cb) {
    return AddTimer(delay, false, true, std::move(cb));
}
Subscription Timers::IntervalRealtime(double period, Timers::Callback cb) {
    return AddTimer(period, true, true, std::move(cb));
}

}  // namespace engine
