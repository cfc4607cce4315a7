#pragma once

// The start order of the components whose Awake and Start must run before
// others. Components wake and start in ascending order of this value (ties
// keep creation order); everything not listed runs at 0, among them
// GameStateManager, whose Start enters training, and the screens. Each
// component sets its own value in its constructor, so every scene, test and
// tool that makes one gets the same order.
namespace ExecutionOrder {

// Mutes the music and effect sources in its Awake, before the music source
// (play-on-awake) wakes and starts: not one buffer of the start-up silence
// is heard.
inline constexpr int AudioManager = -1000;

// Its Start refreshes the HUD labels, and the money-changed event of that
// refresh makes the upgrade panel compute the part levels from the store.
// Entering training then selects the arm and records its muscle and
// dumbbell from those levels; before them, a launch with saved levels would
// be a fresh milestone.
inline constexpr int UIController = -100;

// Sets DataManager.instance in its Awake; the upgrade panel and the other
// screens take that reference in theirs.
inline constexpr int DataManager = -50;

}  // namespace ExecutionOrder
