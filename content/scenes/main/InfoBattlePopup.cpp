// The tournament info popup: this block's rank badge and the next one, the
// character, the coming opponent, the five battle markers with the arrow on
// the coming battle, and the fight button. Its layout is
// content/ui/info_battle_popup.json; this file wires the objects by name.
#include <string>

#include "content/scenes/main/PopupCharacter.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/tournament/UIInfoBattle.h"

using Kind = ui::Need::Kind;

namespace {

// The lit marker of battle `i` of the five.
std::string Battle(std::size_t i) {
    return "battle" + std::to_string(i);
}

ui::ScreenFile File() {
    std::vector<ui::Need> needs{{"btnClose", Kind::Button},   {"imgRankCurrent", Kind::Image},
                                {"imgRankNext", Kind::Image}, {"character"},
                                {"txtNameEnemy", Kind::Text}, {"arrowCurrentBattle"},
                                {"btnFight", Kind::Button}};
    for (std::size_t i = 0; i < 5; ++i) needs.push_back({Battle(i)});
    return PopupFile("info_battle_popup.json", std::move(needs));
}

}  // namespace

const ui::ScreenFile& InfoBattlePopupFile() {
    static const ui::ScreenFile file = File();
    return file;
}

BaseUI* BuildInfoBattlePopup(engine::Transform* canvas, const PopupCharacter& character) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), InfoBattlePopupFile(), canvas);
    if (!layout.root()) return nullptr;  // the content check has named the fault
    const Popup shell = PopupShell(layout);
    CloseButton(shell, layout);
    BaseUI* base = shell.base;
    auto* info = shell.root->AddComponent<UIInfoBattle>();
    base->eventShow.AddListener([info] { info->OnOpen(); });

    // The rank badges, current > next.
    info->imgRankCurrent = layout.Get<engine::Image>("imgRankCurrent");
    info->imgRankNext = layout.Get<engine::Image>("imgRankNext");

    // The player's character, ready for the fight.
    character.StandOn(layout.Find("character"), base);

    // The coming opponent.
    info->txtNameEnemy = layout.Get<engine::Text>("txtNameEnemy");

    // The markers of the battles won and the coming one, and the arrow above
    // the coming one.
    for (std::size_t i = 0; i < 5; ++i) info->listBattle[i] = layout.Find(Battle(i));
    info->arrowCurrentBattle = layout.Find("arrowCurrentBattle")->transform();

    info->btnFight = layout.Get<engine::Button>("btnFight");
    return base;
}
