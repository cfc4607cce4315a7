// The frame counter: a readout in the top left corner over everything,
// hidden until F3.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/Screens.h"
#include "game/presentation/SC_FPSCounter.h"

void BuildFpsCounter() {
    engine::GameObject* canvas = ui::Canvas("SC_FPSCounter", 300);
    auto* counter = canvas->AddComponent<SC_FPSCounter>();
    engine::GameObject* label =
        ui::Rect("txtFps", canvas->transform(), ui::kTopLeft, {20, -20}, {200, 40});
    counter->textStyle = ui::Label(label, "", 30, ui::kWhite, engine::Text::HAlign::Left);
    label->SetActive(false);
}
