// The HUD along the top of the screen: money, income and gems on the left,
// settings and remove-ads on the right. Its layout is content/ui/hud.json;
// this file wires the objects by name.
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"

using Kind = ui::Need::Kind;

const ui::ScreenFile& HudFile() {
    static const ui::ScreenFile file{"hud.json",
                                     {{"objMoney"},
                                      {"iconMoney"},
                                      {"txtMoney", Kind::Text},
                                      {"txtIncome", Kind::Text},
                                      {"txtGem", Kind::Text},
                                      {"objSetting", Kind::Button},
                                      {"objRemoveAds", Kind::Button}}};
    return file;
}

void BuildHud(engine::Transform* canvas, HudPopups popups, UIMainIdle* panel) {
    const ui::Layout layout = ui::Layout::Build(GameFolders::ContentDir(), HudFile(), canvas);
    if (!layout.root()) return;  // the content check has named the fault
    engine::GameObject* owner = layout.root();
    auto* controller = owner->AddComponent<UIController>();
    auto* hud = owner->AddComponent<UIMain>();
    controller->UIMain = hud;
    controller->UIMainIdle = panel;

    // Money, income and gems, top left.
    hud->objMoney = layout.Find("objMoney");
    hud->iconMoney = layout.Find("iconMoney")->transform();
    hud->txtMoney = layout.Get<engine::Text>("txtMoney");
    hud->txtIncome = layout.Get<engine::Text>("txtIncome");
    hud->txtGem = layout.Get<engine::Text>("txtGem");

    // The round buttons top right, each opening its popup.
    auto* settings = layout.Get<engine::Button>("objSetting");
    settings->onClick.AddListener([opens = popups.settings] { opens->ShowPopup(true); });
    hud->objSetting = settings->gameObject();
    auto* removeAds = layout.Get<engine::Button>("objRemoveAds");
    removeAds->onClick.AddListener([opens = popups.removeAds] { opens->ShowPopup(true); });
    hud->objRemoveAds = removeAds->gameObject();
}
