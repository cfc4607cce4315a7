#pragma once

// Whether anyone sees the run: a window, or a screenshot to take. A run
// nobody watches (a bot's balance run) lets what only shows sleep: the
// physics of the kegs and of the crowd's rag dolls, and the crowd's
// cheering. What decides a match runs the same either way: the timing bar,
// the throwers' animations and the events they send, the flights' tweens
// and every random roll, in the same order.
struct Presentation {
    static void SetWatched(bool watched);
    static bool watched();
};
