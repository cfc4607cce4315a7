/*
 * Fills the popup before a match from the stored ladder step and leads into the match scene.
 * SetInfo does the work at each opening: the step picks the opponent's row, and its remainder by
 * five picks the battle within the block. ButtonFight closes the popup before it asks for the
 * scene.
 */
#include "game/tournament/UIInfoBattle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameStateManager.h"
#include "game/core/PlayerPrefSave.h"
#include "game/services/AnalyticManager.h"
#include "game/training/DataManager.h"

namespace {

// When the lookup gives no sprite, the image is left without one and keeps its former size.
void ShowSprite(engine::Image* image, const std::string& name) {
    if (!image) return;
    image->sprite = engine::SpriteLibrary::Get(name);
    // At the sprite's own size.
    if (image->sprite) engine::RectOf(image->gameObject())->sizeDelta = image->sprite->size;
}

}  // namespace

void UIInfoBattle::Start() {
    popup = GetComponent<BaseUI>();
    if (btnFight) btnFight->onClick.AddListener([this] { ButtonFight(); });
}

void UIInfoBattle::OnOpen() {
    SetInfo();
}

void UIInfoBattle::SetInfo() {
    // A negative step would give a negative remainder, which is no valid index into listBattle.
    const int n = std::max(0, PlayerPrefSave::GetIdEnemyCurrent());
    // The rank badges.
    if (DataManager* data = DataManager::instance.get()) {
        ShowSprite(imgRankCurrent, data->GetSpriteRankCurrent());
        ShowSprite(imgRankNext, data->GetSpriteRankNext());
        // The opponent's name.
        if (txtNameEnemy) txtNameEnemy->text = data->dataGame.TournamentRow(n).Name;
    }
    // The battles already won in this block and the coming one.
    const int coming = n % 5;
    // Step 7 gives 2, so the arrow stands on the third marker and the first three are shown; step
    // 10 gives 0 and starts a new block.
    if (arrowCurrentBattle && listBattle[static_cast<std::size_t>(coming)])
        arrowCurrentBattle->SetPosition(
            listBattle[static_cast<std::size_t>(coming)]->transform()->position());
    for (int i = 0; i < 5; ++i)
        if (engine::GameObject* marker = listBattle[static_cast<std::size_t>(i)])
            marker->SetActive(i <= coming);
    // The character on the popup stands idle.
    EventDispatcherExtension::PostEvent(this, EventID::OnChangeAnimCharUi,
                                        StatusAnimPlayerOnUi::Idle);
    // Count the opening.
    AnalyticManager::LogEvent_OpenFightInfo();
}

void UIInfoBattle::ButtonFight() {
    if (popup) popup->HidePopup(true);
    GameStateManager::SceneKegTossing();
    AnalyticManager::LogEvent_FightMiniGame();
}
