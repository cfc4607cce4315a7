// The loading screen: logo, progress bar and percentage, on a canvas over
// everything but the notice line. Its layout is content/ui/loading.json;
// this file wires the objects by name.
#include "content/scenes/UiKit.h"
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/core/UILoading.h"

using Kind = ui::Need::Kind;

const ui::ScreenFile& LoadingScreenFile() {
    static const ui::ScreenFile file{
        "loading.json", {{"logo"}, {"imgFill", Kind::Image}, {"txtProgress", Kind::Text}}};
    return file;
}

void BuildLoadingScreen() {
    engine::GameObject* canvas = ui::Canvas("LoadingCanvas", 100);
    canvas->GetComponent<engine::Canvas>()->keepSafeArea = false;  // covers the whole screen
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), LoadingScreenFile(), canvas->transform());
    if (!layout.root()) return;  // the content check has named the fault
    engine::GameObject* screen = layout.root();
    screen->AddComponent<engine::CanvasGroup>();
    // On show from the first frame: the rest of the main scene is built
    // behind it before the first load starts its count.
    screen->AddComponent<BaseUI>()->isShow = true;
    auto* loading = screen->AddComponent<UILoading>();
    loading->logo = layout.Find("logo")->transform();  // pulses while the screen shows
    loading->imgFill = layout.Get<engine::Image>("imgFill");
    loading->txtProgress = layout.Get<engine::Text>("txtProgress");
}
