#include "game/core/SceneController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/core/EventDispatcher.h"

namespace {
bool HasScene(GameState state) {
    return state >= GameState::SceneIdle && state <= GameState::SceneBoxing;
}
int BuildIndexOf(GameState state) {
    return static_cast<int>(state) - 1;
}
}  // namespace

void SceneController::OnEnable() {
    RegisterListeners(this, kListens);
}

void SceneController::OnDisable() {
    RemoveListeners(this, kListens);
}

void SceneController::OnStateChanged(GameState current, GameState last, const std::any&) {
    if (HasScene(last)) {
        engine::Log::Debug("unload " + std::string(NameOf(last)));
        engine::SceneManager::UnloadSceneAsync(BuildIndexOf(last));  // not waited for
    }
    if (HasScene(current)) StartCoroutine(LoadSceneRoutine(BuildIndexOf(current)));
}

engine::Routine SceneController::LoadSceneRoutine(int buildIndex) {
    // The loading screen comes up.
    EventDispatcherExtension::PostEvent(this, EventID::OnShowLoading, MessageUILoading{true});
    // Load additively; test at once, then once per frame.
    auto load = engine::SceneManager::LoadSceneAsync(buildIndex, engine::LoadSceneMode::Additive);
    while (!load->isDone()) co_await engine::Wait::Frame();
    // Give the new scene a second to settle under the loading screen.
    co_await engine::Wait::Seconds(1.0);
    // It becomes the scene new objects are created in.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByBuildIndex(buildIndex));
    // The loading screen may finish.
    EventDispatcherExtension::PostEvent(this, EventID::OnShowLoading, MessageUILoading{false});
}
