#include "content/scenes/Scenes.h"

#include <utility>

#include "content/scenes/Characters.h"
#include "content/scenes/UiLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/character/ControlSkin.h"
#include "game/core/ContentReload.h"
#include "game/core/EventDispatcher.h"
#include "game/sim/BotProfile.h"
#include "game/training/AnimTrainManager.h"
#include "game/training/DataManager.h"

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

ContentLoadResult LoadAllContent(const std::filesystem::path& contentDir) {
    ContentLoadResult loaded = LoadContent(contentDir);
    for (std::string& fault : CheckScreenLayouts(contentDir))
        loaded.faults.push_back(std::move(fault));
    for (std::string& fault : CheckBotProfiles(contentDir))
        loaded.faults.push_back(std::move(fault));
    return loaded;
}

void BuildContentReload(const std::filesystem::path& contentDir, float pollSeconds) {
    auto* reload = engine::GameObject::Create("ContentReload")->AddComponent<ContentReload>();
    reload->contentDir = contentDir;
    reload->pollInterval = pollSeconds;
    reload->check = LoadAllContent;
    reload->apply = [contentDir](const GameContent& content) {
        // The screens first: an edited label shows the file's text until
        // the tables' refresh below writes the game's value into it.
        ui::Relayout screens = ui::ApplyLayouts(contentDir);
        for (const std::string& file : screens.changed)
            engine::Log::Debug("content reload: " + file + " on screen");
        // The balance and the costume catalogue; the bots are read by a
        // simulation only, when it starts, the models and animator
        // controllers when a character is made.
        if (DataManager::instance) {
            DataCostume costumes = content.dataCostume;
            characters::LoadCostumes(costumes);
            DataManager::instance->ReplaceTables(content.dataGame, content.baseStat,
                                                 std::move(costumes));
            // Every character in its costume and body shape of the new
            // tables, the trainee with the dumbbell of its new row.
            for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
                for (engine::GameObject* root : scene->GetRootGameObjects()) {
                    for (ControlSkin* skin : root->GetComponentsInChildren<ControlSkin>(true))
                        skin->SetCostume();
                    for (AnimTrainManager* trainer :
                         root->GetComponentsInChildren<AnimTrainManager>(true))
                        trainer->OnChangeAnimTraining(trainer->idExCurrent);
                }
            EventDispatcherExtension::PostEvent(DataManager::instance.get(),
                                                EventID::OnChangeMusclePlayer);
        }
        return std::move(screens.restart);
    };
}
