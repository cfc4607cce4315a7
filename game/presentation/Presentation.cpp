#include "game/presentation/Presentation.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"

namespace {
bool isWatched = true;
}

void Presentation::SetWatched(bool watched) {
    isWatched = watched;
    // Nothing in the game's rules reads the physics world: it only throws
    // the landed kegs about and knocks spectators over.
    engine::Physics::SetPaused(!watched);
    // Income and the match follow the animations' events and times, never
    // where a bone is: the poses are for the eye alone.
    engine::Animator::SetPosing(watched);
}

bool Presentation::watched() {
    return isWatched;
}
