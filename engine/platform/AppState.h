#pragma once

#include <functional>

#include "engine/core/Callback.h"

namespace engine {

enum class AppState { Foreground, Background };

const char* NameOf(AppState state);

// Whether the game is in front of the player. The window reports it
// (minimised or restored, focus lost or gained; on a phone the system's
// events), and so does anything that covers the game with a screen of its
// own, as a full-screen ad does on a phone.
class AppStateEvents {
public:
    using Listener = Callback<AppState>;

    // Any thread. The change reaches the listeners on the main thread, in
    // the order of the reports; a report of the state already in force is
    // dropped.
    static void Report(AppState state);

    // Main thread.
    static void Subscribe(const Listener& listener);
    static void Unsubscribe(const Listener& listener);

    // Back to the foreground with no listeners (tests).
    static void Reset();
};

}  // namespace engine
