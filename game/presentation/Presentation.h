#pragma once

// Whether anyone sees the run: a window, or a screenshot to take. A run
// nobody watches (a bot's balance run) lets what only shows sleep: the
// physics of the kegs and of the crowd's rag dolls, the crowd's cheering,
// and the poses of every animated character (the trainee's bones, the
// throwers'). What decides income and a match runs the same either way: the
// animations' times and the events they send, the timing bar, the flights'
// tweens and every random roll, in the same order.
struct Presentation {
    static void SetWatched(bool watched);
    static bool watched();
};
