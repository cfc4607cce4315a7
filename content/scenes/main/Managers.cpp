// Managers with no screen of their own.
#include "content/scenes/Characters.h"
#include "content/scenes/Effects.h"
#include "content/scenes/main/Screens.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/GameStateManager.h"
#include "game/core/SaveWatch.h"
#include "game/core/SceneController.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/EffectManager.h"
#include "game/training/DataManager.h"

using engine::GameObject;

namespace {

// The music loop and the one-shot sounds.
void BuildAudio() {
    // Both sources hang under this one root as children, while the manager sits on the root itself
    // and is handed them by pointer.
    auto* root = GameObject::Create("AudioManager");
    auto* music =
        GameObject::Create("sourceMusic", root->transform())->AddComponent<engine::AudioSource>();
    music->clip = AudioManager::LoadMusic();
    music->loop = true;
    music->playOnAwake = true;
    // Unlike the music source, this one gets no clip, loop or start setting here; the table of
    // sounds goes to the manager instead.
    auto* sound =
        GameObject::Create("sourceSound", root->transform())->AddComponent<engine::AudioSource>();
    auto* manager = root->AddComponent<AudioManager>();
    manager->sourceMusic = music;
    manager->sourceSound = sound;
    manager->audioClips = AudioManager::LoadSoundTable();
}

// The pooled reward effects.
void BuildEffects() {
    const EffectTemplates effects = MakeEffectTemplates();
    auto* fx = GameObject::Create("EffectManager")->AddComponent<EffectManager>();
    fx->fxIncomeMoney = effects.incomeMoney;
    fx->listFx = effects.byId;
}

// The balance tables, the costumes and the sprites named by the data.
void BuildTrainingData(const GameContent& content) {
    // Only this builder reads the loaded content; the other managers are made without it.
    auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
    data->dataGame = content.dataGame;
    data->baseStat = content.baseStat;
    data->dataCostume = content.dataCostume;
    // Works on the manager's own field, so it has to follow the assignment above; called earlier,
    // it would be given a field not yet filled from the content.
    characters::LoadCostumes(data->dataCostume);
    // The place in the list is the index: 0 gives rank_0 and 7 gives rank_7, so a new rank goes at
    // the end.
    data->spriteRank = {"rank_0", "rank_1", "rank_2", "rank_3",
                        "rank_4", "rank_5", "rank_6", "rank_7"};
    // Index 0 is the arm, 1 the leg, 2 the body; reordering changes which icon an index gives.
    data->spriteIconPart = {"icon_arm", "icon_leg", "icon_body"};
}

}  // namespace

void BuildManagers(const GameContent& content) {
    BuildAudio();
    BuildEffects();
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject::Create("SceneController")->AddComponent<SceneController>();
    GameObject::Create("SaveWatch")->AddComponent<SaveWatch>();
    BuildTrainingData(content);
}
