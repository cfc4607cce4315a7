// The upgrade panel of the idle screen: the stat buttons, the stamina bar,
// the part selector and the tournament button.
#include <array>

#include "content/scenes/UiKit.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/presentation/AnimHelpers.h"

using engine::GameObject;
using engine::Transform;
using ui::kCentre;
using ui::kTop;
using ui::kTopRight;

namespace {

// The sprites the panel swaps on its buttons.
void Faces(UIMainIdle* panel) {
    panel->sprUpgradeDefault = engine::SpriteLibrary::Get("button_green");
    panel->sprUpgradeNotEnoughMoney = engine::SpriteLibrary::Get("button_gray");
    panel->sprUpgradeMax = engine::SpriteLibrary::Get("button_orange");
    panel->sprBgIconDefault = engine::SpriteLibrary::Get("icon_bg_default");
    panel->sprBgIconNotEnoughMoney = engine::SpriteLibrary::Get("icon_bg_disabled");
    panel->sprBgIconMax = engine::SpriteLibrary::Get("icon_bg_max");
}

// One stat button: title, icon, level, and the price or "MAX".
struct StatWidgets {
    engine::Button* button;
    engine::Image* iconBg;
    engine::Text* level;
    engine::Text* price;
    GameObject* objDefault;
    GameObject* objMax;
};

StatWidgets StatButton(const std::string& name, Transform* parent, float x, const std::string& icon,
                       const std::string& title) {
    engine::Button* button =
        ui::Button(name, parent, {0.5f, 0.5f}, {x, 0}, {330, 370}, "button_green", "");
    engine::RectOf(button->gameObject())->pivot = kCentre;
    button->gameObject()->AddComponent<CheckPressAndHold>();
    Transform* t = button->transform();
    ui::Label(ui::Rect("title", t, kTop, {0, -18}, {300, 56}), title, 40);
    engine::Image* iconBg =
        ui::Image(ui::Rect("imgBgIcon", t, kTop, {0, -76}, {140, 140}), "icon_bg_default");
    ui::Image(ui::Rect("icon", t, kTop, {0, -92}, {108, 108}), icon);
    engine::Text* level =
        ui::Label(ui::Rect("txtLevel", t, kTop, {0, -218}, {300, 54}), "Level 1", 40);
    GameObject* objDefault = ui::Rect("objDefault", t, {0.5f, 0}, {0, 22}, {300, 80});
    ui::Image(ui::Rect("coin", objDefault->transform(), {0, 0.5f}, {14, 0}, {70, 70}), "icon_coin");
    engine::Text* price =
        ui::Label(ui::Rect("txtMoney", objDefault->transform(), {0, 0.5f}, {92, 0}, {200, 70}), "0",
                  50, ui::kWhite, engine::Text::HAlign::Left);
    GameObject* objMax = ui::Rect("objMax", t, {0.5f, 0}, {0, 22}, {300, 80});
    ui::Label(objMax, "MAX", 58, ui::kGold);
    objMax->SetActive(false);
    return {button, iconBg, level, price, objDefault, objMax};
}

// The three stat buttons along the bottom.
void StatButtons(UIMainIdle* panel, Transform* root) {
    GameObject* upgrades = ui::Rect("parentButtonUpgrade", root, {0.5f, 0}, {0, 40}, {1040, 380});
    ui::SlideIn(upgrades, {0, -420});  // rises from below the screen
    panel->parentButtonUpgrade = upgrades;
    const StatWidgets stamina =
        StatButton("btnStamina", upgrades->transform(), -350, "icon_stamina", "STAMINA");
    const StatWidgets speed =
        StatButton("btnSpeed", upgrades->transform(), 0, "icon_speed", "SPEED");
    const StatWidgets weight =
        StatButton("btnWeight", upgrades->transform(), 350, "icon_weight", "WEIGHT");
    panel->btnStamina = stamina.button;
    panel->imgBgIconStamina = stamina.iconBg;
    panel->txtLevelStamina = stamina.level;
    panel->txtMoneyStamina = stamina.price;
    panel->objDefaultStamina = stamina.objDefault;
    panel->objMaxStamina = stamina.objMax;
    panel->btnSpeed = speed.button;
    panel->imgBgIconSpeed = speed.iconBg;
    panel->txtLevelSpeed = speed.level;
    panel->txtMoneySpeed = speed.price;
    panel->objDefaultSpeed = speed.objDefault;
    panel->objMaxSpeed = speed.objMax;
    panel->btnWeight = weight.button;
    panel->imgBgIconWeight = weight.iconBg;
    panel->txtLevelWeight = weight.level;
    panel->txtMoneyWeight = weight.price;
    panel->objDefaultWeight = weight.objDefault;
    panel->objMaxWeight = weight.objMax;
}

// The stamina bar above the stat buttons, with its lightning icon.
void StaminaBar(UIMainIdle* panel, Transform* root) {
    GameObject* bar = ui::Rect("parentProgressStamina", root, {0.5f, 0}, {30, 450}, {760, 64});
    engine::RectOf(bar)->pivot = {0.5f, 0};
    ui::SlideIn(bar, {-1100, 450});  // from the left, past its icon
    panel->parentProgressStamina = bar;
    ui::Sliced(bar, "bar_bg");
    GameObject* fill = ui::Fill("imgProgressStamina", bar->transform(), 8.0f);
    panel->imgProgressStamina = ui::Image(fill, "bar_fill", panel->colorStaminas[0]);
    panel->imgProgressStamina->preserveAspect = false;
    panel->imgProgressStamina->type = engine::Image::Type::Filled;
    // The lightning sits just left of the bar, clear of its rounded end.
    ui::Image(ui::Rect("icon", bar->transform(), {0, 0.5f}, {-112, 0}, {100, 100}), "icon_stamina");
}

// One part button with its three progress stars under it.
engine::Button* PartButton(const std::string& name, Transform* parent, float y,
                           const std::string& icon, std::array<engine::Image*, 3>& stars) {
    engine::Button* button = ui::IconButton(name, parent, {0.5f, 0.5f}, {0, y}, 140, icon);
    engine::RectOf(button->gameObject())->pivot = kCentre;
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = ui::Rect("star" + std::to_string(i), button->transform(), {0.5f, 0},
                                    {-44.0f + 44.0f * static_cast<float>(i), -34}, {42, 42});
        engine::RectOf(slot)->pivot = kCentre;
        // The stars hang below the button into the gap before the next
        // one; only the button itself takes presses.
        ui::Image(slot, "star_off")->raycastTarget = false;
        GameObject* fill = ui::Fill("fill", slot->transform());
        stars[static_cast<std::size_t>(i)] = ui::Image(fill, "star_on");
        stars[static_cast<std::size_t>(i)]->raycastTarget = false;
        stars[static_cast<std::size_t>(i)]->type = engine::Image::Type::Filled;
        stars[static_cast<std::size_t>(i)]->SetFillAmount(0.0f);
    }
    return button;
}

// The part selector on the right, with its marker arrow and the toggle that
// slides it out and back.
void PartSelector(UIMainIdle* panel, Transform* root) {
    GameObject* parts = ui::Rect("parentButtonTypePart", root, {1, 0.5f}, {-24, 60}, {190, 640});
    ui::Sliced(parts, "panel_dark");
    auto* slide = parts->AddComponent<AnimUIMove>();
    slide->posTo = {-24, 60};
    slide->posFrom = {290, 60};  // far enough out that the arrow beside it goes too
    slide->isNotAuto = true;
    panel->parentButtonTypePart = parts;
    panel->btnArm = PartButton("btnArm", parts->transform(), 210, "icon_arm", panel->imgStarArm);
    panel->btnLeg = PartButton("btnLeg", parts->transform(), 20, "icon_leg", panel->imgStarLeg);
    panel->btnBody =
        PartButton("btnBody", parts->transform(), -170, "icon_body", panel->imgStarBody);
    GameObject* arrow = ui::Rect("Arrow", parts->transform(), {0, 0.5f}, {-44, 210}, {56, 60});
    engine::RectOf(arrow)->pivot = kCentre;
    ui::Image(arrow, "arrow_selector");
    panel->Arrow = engine::RectOf(arrow);

    // Far enough from the edge that its whole thumb-sized hit area is on
    // screen.
    engine::Button* toggle =
        ui::IconButton("btnHideSelectType", root, {1, 0.5f}, {-ui::kThumb / 2, 420}, 96, "");
    engine::RectOf(toggle->gameObject())->pivot = kCentre;
    toggle->gameObject()->GetComponent<engine::Image>()->sprite =
        engine::SpriteLibrary::Get("circle");
    toggle->gameObject()->GetComponent<engine::Image>()->color = {0.2f, 0.16f, 0.35f, 0.85f};
    GameObject* chevron = ui::Fill("arrow", toggle->transform(), 18.0f);
    ui::Image(chevron, "arrow_selector");
    panel->btnHideSelectType = toggle;
}

// The tournament button on the left, with its badge.
void TournamentButton(UIMainIdle* panel, Transform* root, BaseUI* tournamentInfo) {
    engine::Button* fight =
        ui::IconButton("btnTournament", root, {0, 0.5f}, {24, 60}, 190, "icon_fight");
    ui::SlideIn(fight->gameObject(), {-260, 60});
    fight->onClick.AddListener([tournamentInfo] { tournamentInfo->ShowPopup(true); });
    ui::Label(ui::Rect("txt", fight->transform(), {0.5f, 0}, {0, -40}, {240, 60}), "FIGHT", 46);
    panel->btnTournament = fight->gameObject();
    GameObject* badge =
        ui::Rect("iconNotiFight", fight->transform(), kTopRight, {10, 10}, {70, 70});
    ui::Image(badge, "badge_red");
    badge->AddComponent<AnimNoti>();
    badge->SetActive(false);
    panel->iconNotiFight = badge;
}

}  // namespace

UIMainIdle* BuildUpgradePanel(Transform* canvas, BaseUI* tournamentInfo) {
    GameObject* root = engine::CreateUIObject("UIMainIdle", canvas);
    engine::RectOf(root)->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<BaseUI>();
    auto* panel = root->AddComponent<UIMainIdle>();
    Faces(panel);

    StatButtons(panel, root->transform());
    StaminaBar(panel, root->transform());
    PartSelector(panel, root->transform());
    TournamentButton(panel, root->transform(), tournamentInfo);
    return panel;
}
