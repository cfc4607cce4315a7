// The no-ads popup. The store purchase does not exist in this build: the
// popup says so honestly. Its layout is content/ui/remove_ads_popup.json;
// this file wires the buttons by name.
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"

const ui::ScreenFile& RemoveAdsPopupFile() {
    static const ui::ScreenFile file =
        PopupFile("remove_ads_popup.json",
                  {{"btnClose", ui::Need::Kind::Button}, {"btnOk", ui::Need::Kind::Button}});
    return file;
}

BaseUI* BuildRemoveAdsPopup(engine::Transform* canvas) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), RemoveAdsPopupFile(), canvas);
    if (!layout.root()) return nullptr;  // the content check has named the fault
    const Popup popup = PopupShell(layout);
    CloseButton(popup, layout);
    layout.Get<engine::Button>("btnOk")->onClick.AddListener(
        [base = popup.base] { base->HidePopup(true); });
    return popup.base;
}
