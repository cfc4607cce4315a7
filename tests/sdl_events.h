#pragma once

#include <SDL.h>

// SDL events as the window's pump receives them, for tests that push them
// into the queue by hand.
inline SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A finger of touch device 1, at a fraction of the window.
inline SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline void Push(SDL_Event e) {
    SDL_PushEvent(&e);
}
