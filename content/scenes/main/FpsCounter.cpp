// The frame counter: a readout in the top left corner over everything,
// hidden until F3. Its layout is content/ui/fps_counter.json; this file
// wires the readout by name.
#include "content/scenes/UiKit.h"
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "game/core/GameFolders.h"
#include "game/presentation/SC_FPSCounter.h"

const ui::ScreenFile& FpsCounterFile() {
    static const ui::ScreenFile file{"fps_counter.json", {{"txtFps", ui::Need::Kind::Text}}};
    return file;
}

void BuildFpsCounter() {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), FpsCounterFile(), nullptr);
    if (!layout.root()) return;  // the content check has named the fault
    ui::MakeCanvas(layout.root(), 300);
    layout.root()->AddComponent<SC_FPSCounter>()->textStyle = layout.Get<engine::Text>("txtFps");
}
