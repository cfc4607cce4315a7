#include "content/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "game/core/GameStateManager.h"
#include "game/core/SceneController.h"

namespace {

void BuildMainScene(engine::Scene&, const GameContent&) {
    engine::GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    engine::GameObject::Create("SceneController")->AddComponent<SceneController>();
}

}  // namespace

std::vector<engine::SceneDefinition> GameBuildList(std::shared_ptr<const GameContent> content) {
    return {
        {"Main", [content](engine::Scene& scene) { BuildMainScene(scene, *content); }},
        {"Training", {}},
        {"ArmWrestling", {}},
        {"Sled", {}},
        {"KegTossing", {}},
        {"Boxing", {}},
    };
}
