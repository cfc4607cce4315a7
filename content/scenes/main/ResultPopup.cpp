// The match result popup: the character (happy or sad), and a win page and a
// loss page, each with its title, its reward and its two ways back to
// training. Like every popup that pays, it has no close button. Its layout
// is content/ui/result_popup.json; this file wires the objects by name.
#include "content/scenes/main/PopupCharacter.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/tournament/UIResult.h"

using Kind = ui::Need::Kind;

const ui::ScreenFile& ResultPopupFile() {
    static const ui::ScreenFile file =
        PopupFile("result_popup.json", {{"character"},
                                        {"objWin"},
                                        {"objWin/reward/txtMoney", Kind::Text},
                                        {"btnAdsWin", Kind::Button},
                                        {"btnNoThankWin", Kind::Button},
                                        {"objLose"},
                                        {"objLose/reward/txtMoney", Kind::Text},
                                        {"btnAdsLose", Kind::Button},
                                        {"btnNoThankLose", Kind::Button}});
    return file;
}

void BuildResultPopup(engine::Transform* canvas, const PopupCharacter& character) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), ResultPopupFile(), canvas);
    if (!layout.root()) return;  // the content check has named the fault
    const Popup shell = PopupShell(layout);
    auto* result = shell.root->AddComponent<UIResult>();

    character.StandOn(layout.Find("character"), shell.base);

    result->objWin = layout.Find("objWin");
    result->txtRewardWin = layout.Get<engine::Text>("objWin/reward/txtMoney");
    result->btnAdsWin = layout.Get<engine::Button>("btnAdsWin");
    result->btnNoThankWin = layout.Get<engine::Button>("btnNoThankWin");
    result->objLose = layout.Find("objLose");
    result->txtRewardLose = layout.Get<engine::Text>("objLose/reward/txtMoney");
    result->btnAdsLose = layout.Get<engine::Button>("btnAdsLose");
    result->btnNoThankLose = layout.Get<engine::Button>("btnNoThankLose");
}
