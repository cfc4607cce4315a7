// The dumbbell unlock popup: the new weight and the reward. Its layout is
// content/ui/unlock_dumbell_popup.json; this file wires the objects by name.
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "game/core/GameFolders.h"
#include "game/idle_ui/UIUnlockDumbell.h"

const ui::ScreenFile& UnlockDumbellPopupFile() {
    static const ui::ScreenFile file =
        RewardPopupFile("unlock_dumbell_popup.json", {{"txtWeight", ui::Need::Kind::Text}});
    return file;
}

void BuildUnlockDumbellPopup(engine::Transform* canvas) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), UnlockDumbellPopupFile(), canvas);
    if (!layout.root()) return;  // the content check has named the fault
    auto* unlock = RewardPopupShell<UIUnlockDumbell>(layout);
    unlock->txtWeight = layout.Get<engine::Text>("txtWeight");
}
