#include "game/idle_ui/UIMuscleUp.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIDraw.h"
#include "game/core/NumberFormat.h"
#include "game/training/DataManager.h"
#include "game/training/Rewards.h"

void UIMuscleUp::OnEnable() {
    RegisterListeners(this, kListens);
}

void UIMuscleUp::OnDisable() {
    RemoveListeners(this, kListens);
}

void UIMuscleUp::OnShowUIMuscleUp(const std::any&) {
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    const TypePart p = data->CurrentPart;
    const int level = data->levelCurrent;
    const DataUpgrade& newRow = data->dataGame.UpgradeRow(level);
    const DataUpgrade& oldRow = data->dataGame.UpgradeRow(level - 1);
    // The part's icon and name.
    const auto index = static_cast<std::size_t>(p);
    if (index < data->spriteIconPart.size()) {
        const engine::SpriteRef icon = engine::SpriteLibrary::Get(data->spriteIconPart[index]);
        for (engine::Image* img : imgIcon)
            if (img) img->sprite = icon;
    }
    if (txtNamePart) txtNamePart->text = std::string(NameOf(p));
    // Old and new muscle values and their difference.
    if (txtMuscleOld) txtMuscleOld->text = FloatText(oldRow.Muscle);
    if (txtMuscleNew) txtMuscleNew->text = FloatText(newRow.Muscle);
    if (txtMuscleIncress)
        txtMuscleIncress->text = FloatText(newRow.Muscle - oldRow.Muscle).insert(0, 1, '+');
    // An old row with Star 2 lights one old star: the old count is Star - 1.
    for (int i = 0; i < 3; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (starNew[s]) starNew[s]->SetActive(newRow.Star > static_cast<float>(i));
        if (starOld[s]) starOld[s]->SetActive(oldRow.Star - 1.0f > static_cast<float>(i));
    }
    // The reward of the new level, shown as the popup opens.
    Open(MuscleUpReward(data->baseStat.basePrice, p, level), 11);
}
