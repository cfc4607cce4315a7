/*
 * Records the current and previous game state and announces each change to the subscribers of
 * OnStateChanged. The static scene functions all lead to Transition, which works on the component
 * that Awake stored in Instance; without one it logs an error and changes nothing. Start makes the
 * component's first transition, into SceneIdle. The subscriber list is static, so handlers can be
 * added before an instance exists.
 */
#include "game/core/GameStateManager.h"

#include <algorithm>

#include "engine/core/Log.h"

std::string_view NameOf(GameState state) {
    switch (state) {
        case GameState::None:
            return "None";
        case GameState::SceneMainUI:
            return "SceneMainUI";
        case GameState::SceneIdle:
            return "SceneIdle";
        case GameState::SceneArmWrestling:
            return "SceneArmWrestling";
        case GameState::SceneSled:
            return "SceneSled";
        case GameState::SceneKegTossing:
            return "SceneKegTossing";
        case GameState::SceneBoxing:
            return "SceneBoxing";
    }
    // Reached only by a number outside the enumerators that was cast to GameState.
    return "None";
}

GameState GameStateManager::LastState() {
    return Instance ? Instance->lastState : GameState::None;
}

GameState GameStateManager::CurrentState() {
    return Instance ? Instance->currentState : GameState::None;
}

void GameStateManager::StateChangedList::add(StateDelegate subscriber) {
    subscribers.push_back(std::move(subscriber));
}

void GameStateManager::StateChangedList::remove(const StateDelegate& subscriber) {
    auto last = std::find(subscribers.rbegin(), subscribers.rend(), subscriber);
    // The base of a reverse iterator lies one past its element, hence the step. For a match at
    // index 2 of three, last.base() is index 3 and next(last).base() is index 2.
    if (last != subscribers.rend()) subscribers.erase(std::next(last).base());
}

void GameStateManager::Awake() {
    Instance = this;
}

void GameStateManager::Start() {
    SceneIdle();
}

void GameStateManager::Transition(GameState state, const std::any& data) {
    if (!Instance) {
        engine::Log::Error("GameStateManager: no instance for a transition.");
        return;
    }
    // Both fields change before the first call, so a subscriber that asks CurrentState() sees the
    // new state. Entering the current state again makes both equal.
    Instance->lastState = Instance->currentState;
    Instance->currentState = state;
    // Subscribers added or removed during the announcement take effect from
    // the next one.
    const std::vector<StateDelegate> subscribers = OnStateChanged.subscribers;
    // A subscriber may start another transition. That one is announced in full first; the
    // subscribers left over from this one then still get this pair, not the newer fields.
    const GameState current = Instance->currentState;
    const GameState last = Instance->lastState;
    for (const StateDelegate& subscriber : subscribers) subscriber(current, last, data);
}

void GameStateManager::SceneMainUI(const std::any& d) {
    Transition(GameState::SceneMainUI, d);
}
void GameStateManager::SceneIdle(const std::any& d) {
    Transition(GameState::SceneIdle, d);
}
void GameStateManager::SceneArmWrestling(const std::any& d) {
    Transition(GameState::SceneArmWrestling, d);
}
void GameStateManager::SceneSled(const std::any& d) {
    Transition(GameState::SceneSled, d);
}
void GameStateManager::SceneKegTossing(const std::any& d) {
    Transition(GameState::SceneKegTossing, d);
}
void GameStateManager::SceneBoxing(const std::any& d) {
    Transition(GameState::SceneBoxing, d);
}
