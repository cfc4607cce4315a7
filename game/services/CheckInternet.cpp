#include "game/services/CheckInternet.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Time.h"

void CheckInternet::Start() {
    // Real time: the check must go on while it has game time stopped.
    timer_ = engine::Timers::IntervalRealtime(1.0, [this] { Check(); });
}

void CheckInternet::Check() {
    const bool online =
        engine::Reachability::Current() != engine::NetworkReachability::NotReachable;
    transform()->localScale = glm::vec3(online ? 0.0f : 1.0f);
    engine::Time::timeScale = online ? 1.0f : 0.0f;
}
