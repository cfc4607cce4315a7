// The keg tossing overlay: the logo, both name plates, the timing bar with
// its arrow, and the toss button. Each piece slides in when the loading
// screen ends; the toss button again at every new exchange.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/presentation/AnimHelpers.h"
#include "game/tournament/UIMiniGameKegTossing.h"

using engine::GameObject;
using engine::Transform;
using ui::kTop;
using ui::kTopLeft;
using ui::kTopRight;

namespace {

GameObject* SlideIn(GameObject* o, glm::vec2 from) {
    auto* slide = o->AddComponent<AnimUIMove>();
    slide->posTo = engine::RectOf(o)->anchoredPosition;
    slide->posFrom = from;
    return o;
}

// A name plate; its first child is the label.
GameObject* NamePlate(const std::string& name, Transform* root, glm::vec2 anchor, glm::vec2 at,
                      glm::vec2 from, const std::string& text, glm::vec4 color) {
    // Two lines' room, so the longest opponent names wrap instead of
    // shrinking out of reach.
    GameObject* plate = ui::Rect(name, root, anchor, at, {380, 130});
    ui::Label(ui::Fill("txtName", plate->transform(), 14), text, 42, ui::kWhite)->wrap = true;
    ui::Sliced(plate, "pill_dark");
    GameObject* stripe = ui::Rect("stripe", plate->transform(), {0.5f, 0}, {0, 8}, {290, 8});
    ui::Image(stripe, "")->color = color;
    return SlideIn(plate, from);
}

}  // namespace

void BuildKegTossingScreen(Transform* canvas) {
    GameObject* root = engine::CreateUIObject("UIMiniGameKegTossing", canvas);
    engine::RectOf(root)->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<BaseUI>();
    auto* screen = root->AddComponent<UIMiniGameKegTossing>();
    Transform* t = root->transform();

    // Logo, top centre, between the two names; the kegs fly high above the
    // stage, so everything stays near the top edge.
    GameObject* logo = ui::Rect("objLogoRank", t, kTop, {0, -24}, {170, 170});
    ui::Image(logo, "icon_fight");
    ui::Label(ui::Rect("txt", logo->transform(), {0.5f, 0}, {0, -46}, {300, 56}), "KEG TOSS", 40);
    screen->objLogoRank = SlideIn(logo, {0, 260});

    screen->objNamePlayer = NamePlate("objNamePlayer", t, kTopLeft, {24, -50}, {-420, -50}, "YOU",
                                      {0.35f, 0.75f, 1.0f, 1.0f});
    screen->objNameEnemy = NamePlate("objNameEnemy", t, kTopRight, {-24, -50}, {420, -50}, "",
                                     {1.0f, 0.4f, 0.35f, 1.0f});

    // The timing bar: laid out in the units its zones are read in and shown
    // twice as large. The arrow is its child, so both share those units.
    GameObject* bar = ui::Rect("objColorBar", t, {0.5f, 0}, {0, 380}, {440, 56});
    engine::RectOf(bar)->pivot = {0.5f, 0.5f};
    bar->transform()->localScale = glm::vec3(2.0f);
    ui::Image(bar, "timing_bar")->preserveAspect = false;
    GameObject* arrow = ui::Rect("arrow", bar->transform(), {0.5f, 0.5f},
                                 {-UIMiniGameKegTossing::kArrowEnd, 57}, {32, 36});
    engine::RectOf(arrow)->pivot = {0.5f, 0.5f};
    ui::Image(arrow, "arrow_down");
    screen->arrow = engine::RectOf(arrow);
    screen->objColorBar = SlideIn(bar, {0, -200});

    engine::Button* toss =
        ui::Button("objButtonToss", t, {0.5f, 0}, {0, 90}, {520, 170}, "button_green", "TOSS!", 84);
    engine::RectOf(toss->gameObject())->pivot = {0.5f, 0};
    screen->objButtonToss = SlideIn(toss->gameObject(), {0, -260});
}
