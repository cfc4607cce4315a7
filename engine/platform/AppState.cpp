/*
 * Keeps the current state and the listeners in one static; a report is posted to the main-thread
 * queue, and only there compared, stored and passed on.
 */
#include "engine/platform/AppState.h"

#include <algorithm>
#include <vector>

#include "engine/platform/MainThreadQueue.h"

namespace engine {
namespace {

struct AppStateData {
    AppState current = AppState::Foreground;
    std::vector<AppStateEvents::Listener> listeners;
};

AppStateData& S() {
    static AppStateData data;
    return data;
}

void Deliver(AppState state) {
    AppStateData& s = S();
    // Compared at delivery, not at the report: from Foreground, Background and Foreground queued
    // together still reach the listeners as two changes.
    if (state == s.current) return;
    s.current = state;
    // A listener may unsubscribe itself while being told.
    const std::vector<AppStateEvents::Listener> listeners = s.listeners;
    // Because of the copy, a listener that an earlier one removes in this round is still told.
    for (const AppStateEvents::Listener& listener : listeners) listener(state);
}

}  // namespace

const char* NameOf(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

void AppStateEvents::Report(AppState state) {
    MainThreadQueue::Post([state] { Deliver(state); });
}

void AppStateEvents::Subscribe(const Listener& listener) {
    auto& listeners = S().listeners;
    // Kept once however often it is subscribed.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void AppStateEvents::Unsubscribe(const Listener& listener) {
    std::erase(S().listeners, listener);
}

void AppStateEvents::Reset() {
    S() = AppStateData{};
}

}  // namespace engine
