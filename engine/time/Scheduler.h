#pragma once

// Engine-internal: the per-frame steps of routines and timers, run by World.

#include "engine/time/Routine.h"

namespace engine {
class Component;
}

namespace engine::detail {

struct Routines {
    static RoutineId Start(Component* owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(const Component* owner);
    static void ResumeDue();
    static void Reset();
};

struct TimerQueue {
    static void RunDue();
    static void Reset();
};

}  // namespace engine::detail
