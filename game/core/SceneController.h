#pragma once

#include <any>

#include "engine/core/Component.h"
#include "game/core/GameStateManager.h"
#include "game/core/Listeners.h"

// Unloads the scene of the state being left and loads the scene of the state
// being entered, driving the loading screen through OnShowLoading.
class SceneController : public engine::Component {
public:
    void OnStateChanged(GameState current, GameState last, const std::any& data);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine LoadSceneRoutine(int buildIndex);

    static constexpr Listen<SceneController> kListens[] = {
        Listen<SceneController>::StateChanged(&SceneController::OnStateChanged),
    };
};
