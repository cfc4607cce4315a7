#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Worker threads (ad, analytics and other service stand-ins) never touch game
// state directly: they post a callback here and the game loop runs it on the
// main thread.
class MainThreadQueue {
public:
    // Any thread. An empty function is ignored.
    static void Post(std::function<void()> fn);

    // Main thread. Runs what was queued before the call began, in posting
    // order; callbacks posted meanwhile (also by the callbacks themselves)
    // wait for the next Drain, so a callback that re-posts cannot stall a frame.
    // Returns how many ran.
    static std::size_t Drain();

    // Drops everything queued (tests).
    static void Clear();
};

}  // namespace engine
