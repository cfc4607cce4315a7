// The notice line: a short message that rises and fades, over everything.
// Its layout is content/ui/notice.json; this file wires the objects by name.
#include "content/scenes/UiKit.h"
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "game/core/GameFolders.h"
#include "game/presentation/NotiManager.h"

using Kind = ui::Need::Kind;

const ui::ScreenFile& NoticeLineFile() {
    static const ui::ScreenFile file{"notice.json",
                                     {{"posFrom"}, {"posTo"}, {"txtDes", Kind::Text}}};
    return file;
}

void BuildNoticeLine() {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), NoticeLineFile(), nullptr);
    if (!layout.root()) return;  // the content check has named the fault
    ui::MakeCanvas(layout.root(), 200);
    auto* noti = layout.root()->AddComponent<NotiManager>();
    // The message rises from one mark to the other.
    noti->posFrom = layout.Find("posFrom")->transform();
    noti->posTo = layout.Find("posTo")->transform();
    noti->txtDes = layout.Get<engine::Text>("txtDes");
}
