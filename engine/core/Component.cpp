/*
 * Connects a component to the systems that act on it: World hears of enabled changes,
 * detail::Routines runs coroutines under this component as owner, and Timers makes the delayed
 * calls. The subscriptions kept in invokes_ hold those calls, so erasing an entry is how a call is
 * cancelled.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/time/Scheduler.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Told after the flag changes, so enabled() already gives the new value there.
    World::OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

RoutineId Component::StartCoroutine(Routine routine) {
    // Like a disabled behaviour, an inactive one cannot run routines.
    if (!live_) return 0;
    return detail::Routines::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    detail::Routines::Stop(id);
}
void Component::StopAllCoroutines() {
    detail::Routines::StopAll(this);
}

void Component::InvokeCallback(Action action, float seconds) {
    // Calls that have fired are cleared out here, not when they fire.
    std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.subscription.active(); });
    // The subscription lives in invokes_, so the call dies with this
    // component and needs no check of its own.
    Subscription sub = Timers::Once(seconds, [action] { action(); });
    invokes_.push_back({std::move(action), std::move(sub)});
}

void Component::CancelInvokeCallback(const Action& action) {
    // Removes each entry with an equal action, so two pending Invokes of one method are cancelled
    // together.
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.action == action; });
}

bool Component::IsInvokingCallback(const Action& action) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& p) {
        // The entry alone proves nothing, as a fired one can linger until the next InvokeCallback.
        return p.action == action && p.subscription.active();
    });
}

void Component::CancelInvoke() {
    invokes_.clear();
}

void Component::BindToLifetime(Subscription subscription) {
    std::erase_if(boundSubscriptions_, [](const Subscription& s) { return !s.active(); });
    boundSubscriptions_.push_back(std::move(subscription));
}

}  // namespace engine
