#include "content/scenes/Scenes.h"

void BuildMainScene(engine::Scene& scene, const GameContent& content);
void BuildTrainingScene(engine::Scene& scene);
void BuildKegTossingScene(engine::Scene& scene);

std::vector<engine::SceneDefinition> GameBuildList(std::shared_ptr<const GameContent> content) {
    return {
        {"Main", [content](engine::Scene& scene) { BuildMainScene(scene, *content); }},
        {"Training", BuildTrainingScene},
        {"ArmWrestling", {}},
        {"Sled", {}},
        {"KegTossing", BuildKegTossingScene},
        {"Boxing", {}},
    };
}
