// The loading screen: logo, progress bar and percentage, on a canvas over
// everything but the notice line.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/core/UILoading.h"

using engine::GameObject;
using ui::kCentre;

void BuildLoadingScreen() {
    GameObject* canvas = ui::Canvas("LoadingCanvas", 100);
    canvas->GetComponent<engine::Canvas>()->keepSafeArea = false;  // covers the whole screen
    GameObject* screen = engine::CreateUIObject("UILoading", canvas->transform());
    engine::RectOf(screen)->Stretch();
    screen->AddComponent<engine::CanvasGroup>();
    ui::Image(screen, "loading_bg")->preserveAspect = false;
    screen->AddComponent<BaseUI>();
    auto* loading = screen->AddComponent<UILoading>();

    // The logo that pulses while the screen shows.
    GameObject* logo = ui::Rect("logo", screen->transform(), kCentre, {0, 260}, {900, 400});
    engine::RectOf(logo)->pivot = kCentre;
    ui::Image(logo, "logo");
    loading->logo = logo->transform();

    // The progress bar, its percentage and a tip.
    GameObject* bar = ui::Rect("barLoading", screen->transform(), {0.5f, 0}, {0, 330}, {760, 70});
    engine::RectOf(bar)->pivot = kCentre;
    ui::Sliced(bar, "bar_bg");
    GameObject* fill = ui::Fill("imgFill", bar->transform(), 8.0f);
    engine::Image* fillImage = ui::Image(fill, "bar_fill", {1.0f, 0.72f, 0.18f, 1.0f});
    fillImage->preserveAspect = false;
    fillImage->type = engine::Image::Type::Filled;
    fillImage->SetFillAmount(0.0f);
    loading->imgFill = fillImage;
    loading->txtProgress = ui::Label(
        ui::Rect("txtProgress", screen->transform(), {0.5f, 0}, {0, 420}, {400, 90}), "0%", 60);
    ui::Label(ui::Rect("txtTip", screen->transform(), {0.5f, 0}, {0, 200}, {900, 70}),
              "Tap anywhere to train faster!", 40, ui::kWhite);
}
