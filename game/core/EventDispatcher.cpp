/*
 * Delivers events by ID to registered callbacks through one scene component reached by Instance().
 * Registering and removing build a changed copy of an event's list and swap it in, while a post
 * walks the list it found at its start. A callback may therefore register, remove or clear during
 * a delivery, and the change counts from the next post of that event. The extension helpers
 * forward to the same hub.
 */
#include "game/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/World.h"

namespace Observer {

EventDispatcher* EventDispatcher::Instance() {
    if (!s_instance) {
        engine::GameObject* object = engine::GameObject::Create("Singleton - EventDispatcher");
        s_instance = object->AddComponent<EventDispatcher>();
    }
    return s_instance.get();
}

void EventDispatcher::Awake() {
    if (s_instance && s_instance.get() != this) {
        engine::Destroy(gameObject());  // a duplicate never becomes the hub
        return;
    }
    s_instance = this;
}

void EventDispatcher::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not reset the reference to
    // the live hub.
    if (s_instance.get() == this) {
        ClearAllListener();
        s_instance.reset();
    }
}

void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback) {
    auto& slot = _listeners[eventID];
    // An empty callback is never stored, but an event without an entry gets an empty list, so
    // HasEntry is true until a post drops it.
    if (!callback) {
        if (!slot) slot = std::make_shared<const CallbackList>();
        return;
    }
    auto list = slot ? std::make_shared<CallbackList>(*slot) : std::make_shared<CallbackList>();
    list->push_back(std::move(callback));
    slot = std::move(list);
}

void EventDispatcher::PostEvent(EventID eventID, const std::any& param) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end()) return;
    // RemoveListener leaves an empty list behind when it takes out the last callback; the next
    // post erases the entry here.
    if (!it->second || it->second->empty()) {
        _listeners.erase(it);
        return;
    }
    // This second owner keeps the list alive if a callback replaces or clears the entry. A
    // callback removed during the delivery is still called in this round.
    const std::shared_ptr<const CallbackList> delivery = it->second;
    for (const EventCallback& callback : *delivery) callback(param);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    auto it = _listeners.find(eventID);
    if (it == _listeners.end() || !it->second) return;
    const CallbackList& current = *it->second;
    // Searching from the back takes out the latest of several equal registrations. For A, B, A the
    // distance from the match to rend is 3, so index 2 is erased.
    auto last = std::find(current.rbegin(), current.rend(), callback);
    if (last == current.rend()) return;
    auto list = std::make_shared<CallbackList>(current);
    list->erase(list->begin() + (std::distance(last, current.rend()) - 1));
    it->second = std::move(list);
}

void EventDispatcher::ClearAllListener() {
    _listeners.clear();
}

std::size_t EventDispatcher::ListenerCount(EventID eventID) const {
    auto it = _listeners.find(eventID);
    return it == _listeners.end() || !it->second ? 0 : it->second->size();
}

}  // namespace Observer

void EventDispatcherExtension::RegisterListener(const engine::Component*, EventID eventID,
                                                Observer::EventCallback callback) {
    Observer::EventDispatcher::Instance()->RegisterListener(eventID, std::move(callback));
}

void EventDispatcherExtension::PostEvent(const engine::Component*, EventID eventID,
                                         const std::any& param) {
    Observer::EventDispatcher::Instance()->PostEvent(eventID, param);
}

void EventDispatcherExtension::PostEvent(const engine::Component*, EventID eventID) {
    Observer::EventDispatcher::Instance()->PostEvent(eventID, {});
}
