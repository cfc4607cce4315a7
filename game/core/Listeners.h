#pragma once

#include <any>
#include <cstddef>

#include "game/core/EventDispatcher.h"
#include "game/core/EventID.h"
#include "game/core/GameStateManager.h"

// A listening component declares what it listens to once, as a table in its
// header:
//
//     static constexpr Listen<UIMain> kListens[] = {
//         {EventID::OnAnimationEndLoading, &UIMain::OnAnimationEndLoading},
//         Listen<UIMain>::StateChanged(&UIMain::OnStateChanged),
//     };
//
// and hands it to RegisterListeners in OnEnable and to RemoveListeners in
// OnDisable. Both walk the same table, so what is added is what is taken
// out again.
template <class T>
struct Listen {
    using EventHandler = void (T::*)(const std::any&);
    using StateHandler = void (T::*)(GameState current, GameState last, const std::any& data);

    // An event of the bus.
    constexpr Listen(EventID id, EventHandler handler) : eventID(id), onEvent(handler) {}
    // The game state announcement.
    static constexpr Listen StateChanged(StateHandler handler) { return Listen(handler); }

    EventID eventID{};
    EventHandler onEvent = nullptr;
    StateHandler onStateChanged = nullptr;

private:
    constexpr explicit Listen(StateHandler handler) : onStateChanged(handler) {}
};

// Adds every handler of the table, in table order.
template <class T, std::size_t N>
void RegisterListeners(T* listener, const Listen<T> (&table)[N]) {
    for (const Listen<T>& entry : table) {
        if (entry.onEvent) {
            Observer::EventDispatcher::Instance()->RegisterListener(
                entry.eventID, Observer::EventCallback::Of(listener, entry.onEvent));
        } else {
            GameStateManager::OnStateChanged.add(StateDelegate::Of(listener, entry.onStateChanged));
        }
    }
}

// Takes out every handler of the table that RegisterListeners added.
template <class T, std::size_t N>
void RemoveListeners(T* listener, const Listen<T> (&table)[N]) {
    for (const Listen<T>& entry : table) {
        if (entry.onEvent) {
            Observer::EventDispatcher::Instance()->RemoveListener(
                entry.eventID, Observer::EventCallback::Of(listener, entry.onEvent));
        } else {
            GameStateManager::OnStateChanged.remove(
                StateDelegate::Of(listener, entry.onStateChanged));
        }
    }
}
