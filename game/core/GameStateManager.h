#pragma once

#include <any>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The game's states. A state s from 2 to 6 shows the scene of build index
// s - 1 on top of the main scene.
enum class GameState : std::int32_t {
    None = 0,
    SceneMainUI = 1,
    SceneIdle = 2,
    SceneArmWrestling = 3,
    SceneSled = 4,
    SceneKegTossing = 5,
    SceneBoxing = 6,
};

std::string_view NameOf(GameState state);

// (current, last, data)
using StateDelegate = engine::Callback<GameState, GameState, const std::any&>;

// Holds the current and previous state and announces every transition, in
// subscription order, before the transition returns. No transition is ever
// refused, not even into the current state.
class GameStateManager : public engine::Component {
public:
    static inline engine::Ref<GameStateManager> Instance;

    GameState lastState = GameState::None;
    GameState currentState = GameState::None;

    static GameState LastState();
    static GameState CurrentState();

    struct StateChangedList {
        void add(StateDelegate subscriber);
        // Takes out the last subscriber equal to the given one.
        void remove(const StateDelegate& subscriber);
        void clear() { subscribers.clear(); }
        std::size_t size() const { return subscribers.size(); }
        std::vector<StateDelegate> subscribers;
    };
    static inline StateChangedList OnStateChanged;

    static void SceneMainUI(const std::any& data = {});
    static void SceneIdle(const std::any& data = {});
    static void SceneArmWrestling(const std::any& data = {});
    static void SceneSled(const std::any& data = {});
    static void SceneKegTossing(const std::any& data = {});
    static void SceneBoxing(const std::any& data = {});

protected:
    void Awake() override;
    void Start() override;

private:
    static void Transition(GameState state, const std::any& data);
};
