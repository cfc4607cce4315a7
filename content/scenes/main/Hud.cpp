// The HUD along the top of the screen: money, income and gems on the left,
// settings and remove-ads on the right. Every piece slides in when revealed.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"
#include "game/presentation/AnimHelpers.h"

using engine::GameObject;
using engine::Transform;
using ui::kTopLeft;
using ui::kTopRight;

namespace {

// Money, income and gems, top left; slides in from above.
void Counters(UIMain* hud, Transform* owner) {
    GameObject* money = ui::Rect("objMoney", owner, kTopLeft, {28, -36}, {470, 250});
    ui::SlideIn(money, {28, 260});
    hud->objMoney = money;

    GameObject* moneyBar = ui::Rect("moneyBar", money->transform(), kTopLeft, {40, 0}, {430, 110});
    ui::Sliced(moneyBar, "pill_dark");
    GameObject* coin = ui::Rect("iconMoney", money->transform(), kTopLeft, {0, 6}, {122, 122});
    ui::Image(coin, "icon_coin");
    coin->AddComponent<IconScale>();
    hud->iconMoney = coin->transform();
    hud->txtMoney =
        ui::Label(ui::Rect("txtMoney", moneyBar->transform(), {0, 0.5f}, {96, 2}, {320, 90}), "0",
                  66, ui::kWhite, engine::Text::HAlign::Left);
    hud->txtIncome =
        ui::Label(ui::Rect("txtIncome", money->transform(), kTopLeft, {120, -112}, {300, 60}),
                  "0/s", 44, ui::kGold, engine::Text::HAlign::Left);

    GameObject* gemBar = ui::Rect("gemBar", money->transform(), kTopLeft, {40, -170}, {300, 84});
    ui::Sliced(gemBar, "pill_dark");
    ui::Image(ui::Rect("iconGem", money->transform(), kTopLeft, {10, -162}, {96, 96}), "icon_gem");
    hud->txtGem = ui::Label(ui::Rect("txtGem", gemBar->transform(), {0, 0.5f}, {86, 0}, {200, 70}),
                            "0", 52, ui::kWhite, engine::Text::HAlign::Left);
}

// A round button top right that opens a popup; slides in from the right.
GameObject* PopupButton(const std::string& name, Transform* owner, float y, const std::string& icon,
                        BaseUI* opens, float timeMove) {
    engine::Button* button = ui::IconButton(name, owner, kTopRight, {-30, y}, 150, icon);
    button->onClick.AddListener([opens] { opens->ShowPopup(true); });
    ui::SlideIn(button->gameObject(), {260, y})->timeMove = timeMove;
    return button->gameObject();
}

}  // namespace

void BuildHud(Transform* canvas, HudPopups popups, UIMainIdle* panel) {
    GameObject* owner = engine::CreateUIObject("UIController", canvas);
    engine::RectOf(owner)->Stretch();
    auto* controller = owner->AddComponent<UIController>();
    auto* hud = owner->AddComponent<UIMain>();
    controller->UIMain = hud;
    controller->UIMainIdle = panel;

    Counters(hud, owner->transform());
    // The lower button arrives a little later than the upper one.
    hud->objSetting =
        PopupButton("objSetting", owner->transform(), -36, "icon_settings", popups.settings, 0.4f);
    hud->objRemoveAds = PopupButton("objRemoveAds", owner->transform(), -206, "icon_remove_ads",
                                    popups.removeAds, 0.5f);
}
