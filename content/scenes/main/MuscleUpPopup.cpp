// The muscle-up popup: old and new muscle value, old and new stars, and the
// reward. Its layout is content/ui/muscle_up_popup.json; this file wires the
// objects by name.
#include <string>

#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "game/core/GameFolders.h"
#include "game/idle_ui/UIMuscleUp.h"

using Kind = ui::Need::Kind;

namespace {

// The lit star of slot `i` of a row of three.
std::string Star(const char* row, std::size_t i) {
    return std::string(row) + "/slot" + std::to_string(i) + "/star";
}

ui::ScreenFile File() {
    std::vector<ui::Need> needs{{"imgIcon", Kind::Image},
                                {"txtNamePart", Kind::Text},
                                {"txtMuscleOld", Kind::Text},
                                {"txtMuscleNew", Kind::Text},
                                {"txtMuscleIncress", Kind::Text}};
    for (const char* row : {"starOld", "starNew"})
        for (std::size_t i = 0; i < 3; ++i) needs.push_back({Star(row, i)});
    return RewardPopupFile("muscle_up_popup.json", std::move(needs));
}

}  // namespace

const ui::ScreenFile& MuscleUpPopupFile() {
    static const ui::ScreenFile file = File();
    return file;
}

void BuildMuscleUpPopup(engine::Transform* canvas) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), MuscleUpPopupFile(), canvas);
    if (!layout.root()) return;  // the content check has named the fault
    auto* up = RewardPopupShell<UIMuscleUp>(layout);

    // The part: icon and name.
    up->imgIcon = {layout.Get<engine::Image>("imgIcon")};
    up->txtNamePart = layout.Get<engine::Text>("txtNamePart");

    // The muscle value, old > new, and the gain.
    up->txtMuscleOld = layout.Get<engine::Text>("txtMuscleOld");
    up->txtMuscleNew = layout.Get<engine::Text>("txtMuscleNew");
    up->txtMuscleIncress = layout.Get<engine::Text>("txtMuscleIncress");

    // Stars, old and new.
    for (std::size_t i = 0; i < 3; ++i) {
        up->starOld[i] = layout.Find(Star("starOld", i));
        up->starNew[i] = layout.Find(Star("starNew", i));
    }
}
