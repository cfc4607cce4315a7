// The notice line: a short message that rises and fades, over everything.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/Screens.h"
#include "game/presentation/NotiManager.h"

using engine::GameObject;
using ui::kCentre;

void BuildNoticeLine() {
    GameObject* canvas = ui::Canvas("NotiManager", 200);
    auto* noti = canvas->AddComponent<NotiManager>();
    GameObject* from = ui::Rect("posFrom", canvas->transform(), kCentre, {0, -120}, {10, 10});
    GameObject* to = ui::Rect("posTo", canvas->transform(), kCentre, {0, 160}, {10, 10});
    GameObject* text = ui::Rect("txtDes", canvas->transform(), kCentre, {0, -120}, {1000, 110});
    noti->txtDes = ui::Label(text, "", 64);
    noti->txtDes->color.a = 0.0f;
    noti->txtDes->outlineWidth = 6.0f;
    noti->posFrom = from->transform();
    noti->posTo = to->transform();
}
