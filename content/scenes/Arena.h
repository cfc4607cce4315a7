#pragma once

// The keg tossing arena: the stage the two throwers stand on, keg racks,
// stands with a cheering crowd, banners, the match camera, and the points
// the kegs fly through. The match scene builds it first and then puts its
// throwers on the returned spots.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/tournament/RandomAnimKhanGia.h"

namespace arena {

// Physics layers of the arena. Thrown kegs are on the layer that makes a
// spectator collapse when it hits one; the spectator owns that number.
inline constexpr int kGroundLayer = 0;
inline constexpr int kKegLayer = RandomAnimKhanGia::kThrownLayer;
inline constexpr int kSpectatorLayer = 9;  // each spectator's own hull
inline constexpr int kRagdollLayer = 10;   // the limbs of the spectators' rag dolls

// One side of the duel.
struct ThrowLane {
    // Where the thrower stands, facing the crowd (+Z). Parent the thrower to
    // it or copy its pose.
    engine::GameObject* stand = nullptr;
    // The flight points, in the order a thrower's `listPoints` wants them:
    // [0] the release point, [1] the top of a successful flight, [2] where a
    // failed throw ends (short, on the ground), [3] where a successful throw
    // ends (above the front row of the crowd).
    std::vector<engine::GameObject*> points;
};

struct Arena {
    // The match camera: a virtual camera, with the ZoomCameraLens and the
    // CameraShake of the match on it, that drives the scene's real camera.
    engine::GameObject* camera = nullptr;
    ThrowLane player;
    ThrowLane enemy;
    // The spectators, each with its rag doll (kinematic until a keg knocks
    // it over) and its cheering loop (RandomAnimKhanGia).
    std::vector<engine::GameObject*> crowd;
};

// Fills `scene` with the arena and returns what the match needs of it. The
// crowd has at least eight spectators; a missing character model leaves the
// crowd empty (with an error line) but the rest of the arena stands.
Arena BuildArena(engine::Scene& scene);

}  // namespace arena
