#pragma once

#include <any>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/EventID.h"

namespace Observer {

// A listener's handler: one untyped payload (empty for events without one).
using EventCallback = engine::Callback<const std::any&>;

// The publish/subscribe hub. Lives on its own scene object, created by the
// first use of Instance(). Listeners register when enabled and remove the
// same handler when disabled.
class EventDispatcher : public engine::Component {
public:
    static EventDispatcher* Instance();

    void RegisterListener(EventID eventID, EventCallback callback);
    void PostEvent(EventID eventID, const std::any& param = {});
    void RemoveListener(EventID eventID, const EventCallback& callback);
    void ClearAllListener();

    // For tests and tools: whether the map holds an entry for the event, and
    // the length of its list.
    bool HasEntry(EventID eventID) const { return _listeners.contains(eventID); }
    std::size_t ListenerCount(EventID eventID) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using CallbackList = std::vector<EventCallback>;
    static inline engine::Ref<EventDispatcher> s_instance;
    // Lists are values: registering or removing stores a new list, so a list
    // being delivered never changes under the delivery.
    std::map<EventID, std::shared_ptr<const CallbackList>> _listeners;
};

}  // namespace Observer

// Helpers callable from any component; the component argument is not used.
struct EventDispatcherExtension {
    static void RegisterListener(const engine::Component* listener, EventID eventID,
                                 Observer::EventCallback callback);
    static void PostEvent(const engine::Component* sender, EventID eventID, const std::any& param);
    static void PostEvent(const engine::Component* sender, EventID eventID);
};
