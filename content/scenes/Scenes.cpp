#include "content/scenes/Scenes.h"

#include "engine/core/GameObject.h"
#include "game/core/GameStateManager.h"
#include "game/core/SceneController.h"
#include "game/training/DataManager.h"

namespace {

void BuildMainScene(engine::Scene&, const GameContent& content) {
    engine::GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    engine::GameObject::Create("SceneController")->AddComponent<SceneController>();

    auto* data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    data->dataGame = content.dataGame;
    data->baseStat = content.baseStat;
    data->dataCostume = content.dataCostume;
    data->spriteRank = {"rank_0", "rank_1", "rank_2", "rank_3",
                        "rank_4", "rank_5", "rank_6", "rank_7"};
    data->spriteIconPart = {"icon_arm", "icon_leg", "icon_body"};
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
