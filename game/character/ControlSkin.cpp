/*
 * Swaps a character's hair and trousers when the loading animation ends, and reshapes the trousers
 * when the muscle changes. SetCostume destroys the old pieces, looks up the new ones and has
 * ChangeEquipment bind copies to the skeleton. It ends in ChangeMusclePlayer, since freshly
 * stitched trousers carry no weights yet. A muscle event goes straight to that last step and keeps
 * the objects.
 */
#include "game/character/ControlSkin.h"

#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "game/character/ChangeEquipment.h"
#include "game/character/ControlBlendShape.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/training/DataManager.h"

void ControlSkin::Awake() {
    changeEquipment = GetComponent<ChangeEquipment>();
}

void ControlSkin::Start() {
    dataManager = DataManager::instance.get();
}

void ControlSkin::OnEnable() {
    RegisterListeners(this, kListens);
}

void ControlSkin::OnDisable() {
    RemoveListeners(this, kListens);
}

void ControlSkin::OnAnimationEndLoading(const std::any&) {
    SetCostume();
}

void ControlSkin::SetCostume() {
    // The event can arrive before Start has filled dataManager, so the instance is then asked
    // directly.
    DataManager* data = dataManager ? dataManager : DataManager::instance.get();
    if (!data || !changeEquipment) return;
    // Take off the old costume.
    changeEquipment->RemoveObject(objHair);
    // Cleared because a missing catalogue entry assigns nothing below, and the field would keep
    // pointing at the destroyed object.
    objHair = nullptr;
    changeEquipment->RemoveObject(objTrousers);
    objTrousers = nullptr;
    // The opponent wears the costume of the current tournament row.
    const DataTournament& row = data->dataGame.TournamentRow(PlayerPrefSave::GetIdEnemyCurrent());
    const ItemCostume* hair =
        isPlayer
            ? CostumeAt(data->dataCostume.listHair, data->baseStat.idHair, "idHair", "listHair")
            : CostumeAt(data->dataCostume.listHair, row.Hair, "Hair", "listHair");
    const ItemCostume* trousers =
        isPlayer ? CostumeAt(data->dataCostume.listTrouser, data->baseStat.idTrouser, "idTrouser",
                             "listTrouser")
                 : CostumeAt(data->dataCostume.listTrouser, row.Trouser, "Trouser", "listTrouser");
    if (hair) objHair = changeEquipment->AssignNewObject(hair->objPrefabs);
    if (trousers) objTrousers = changeEquipment->AssignNewObject(trousers->objPrefabs);
    // The costume takes the character's layer, so cameras that draw only
    // that layer see it.
    if (objTrousers && objTrousers->layer != gameObject()->layer)
        objTrousers->layer = gameObject()->layer;
    if (objHair && objHair->layer != gameObject()->layer) objHair->layer = gameObject()->layer;
    // Body shape of the new costume.
    ChangeMusclePlayer({});
}

void ControlSkin::ChangeMusclePlayer(const std::any&) {
    DataManager* data = DataManager::instance.get();
    if (!objTrousers || !data) return;
    // The Stitcher adds the renderers to the clothing object itself, so no search of children is
    // needed.
    auto* mesh = objTrousers->GetComponent<engine::SkinnedMeshRenderer>();
    if (!mesh) return;
    const float muscle = data->PartRow(TypePart::Leg).Muscle;
    const auto [thin, strong] = ControlBlendShape::Weights(muscle);
    // The trousers mesh has its own numbering, 0 thin and 1 strong, unlike the body mesh, where
    // the leg uses 2 and 5.
    mesh->SetBlendShapeWeight(0, thin);
    mesh->SetBlendShapeWeight(1, strong);
}
