// The keg tossing overlay: the logo, both name plates, the timing bar with
// its arrow, and the toss button. Each piece slides in when the loading
// screen ends; the toss button again at every new exchange. Its layout is
// content/ui/keg_tossing.json; this file wires the objects by name.
//
// The timing bar is laid out in the units its zones are read in (the arrow
// travels +-215 of them, its own child so both share them) and drawn scaled.
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/tournament/UIMiniGameKegTossing.h"

using Kind = ui::Need::Kind;

const ui::ScreenFile& KegTossingScreenFile() {
    static const ui::ScreenFile file{"keg_tossing.json",
                                     {{"objLogoRank"},
                                      {"objNamePlayer"},
                                      {"objNameEnemy"},
                                      {"objNameEnemy/txtName", Kind::Text},
                                      {"objColorBar"},
                                      {"objColorBar/arrow"},
                                      {"objButtonToss", Kind::Button}}};
    return file;
}

void BuildKegTossingScreen(engine::Transform* canvas) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), KegTossingScreenFile(), canvas);
    if (!layout.root()) return;  // the content check has named the fault
    engine::GameObject* root = layout.root();
    root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<BaseUI>();
    auto* screen = root->AddComponent<UIMiniGameKegTossing>();

    screen->objLogoRank = layout.Find("objLogoRank");
    screen->objNamePlayer = layout.Find("objNamePlayer");
    // The match writes the opponent's name into the plate's first child.
    screen->objNameEnemy = layout.Find("objNameEnemy");
    layout.Find("objNameEnemy/txtName")->transform()->SetAsFirstSibling();
    screen->objColorBar = layout.Find("objColorBar");
    screen->arrow = engine::RectOf(layout.Find("objColorBar/arrow"));
    screen->objButtonToss = layout.Find("objButtonToss");
}
