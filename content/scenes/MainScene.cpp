// The permanent main scene: managers, the HUD, the popups, the loading
// screen and the notice line.
#include "content/scenes/Scenes.h"
#include "content/scenes/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseUI.h"
#include "game/core/GameStateManager.h"
#include "game/core/SceneController.h"
#include "game/core/UILoading.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/NotiManager.h"
#include "game/presentation/UISetting.h"
#include "game/training/DataManager.h"

namespace {

using engine::GameObject;
using engine::Transform;
constexpr glm::vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f}, kTop{0.5f, 1};

void BuildManagers(const GameContent& content) {
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject::Create("SceneController")->AddComponent<SceneController>();

    auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
    data->dataGame = content.dataGame;
    data->baseStat = content.baseStat;
    data->dataCostume = content.dataCostume;
    data->spriteRank = {"rank_0", "rank_1", "rank_2", "rank_3",
                        "rank_4", "rank_5", "rank_6", "rank_7"};
    data->spriteIconPart = {"icon_arm", "icon_leg", "icon_body"};
}

// A popup: a dimmed full-screen backdrop that catches the pointer, and a
// framed panel that pops in. Returns the panel.
GameObject* PopupShell(GameObject* popup, const std::string& title, glm::vec2 panelSize,
                       BaseUI*& base) {
    engine::RectOf(popup)->Stretch();
    popup->AddComponent<engine::CanvasGroup>();
    ui::Image(popup, "", ui::kDim)->preserveAspect = false;
    GameObject* panel = ui::Rect("panel", popup->transform(), kCentre, {0, 0}, panelSize);
    ui::Sliced(panel, "popup_frame");
    GameObject* header = ui::Rect("title", panel->transform(), kTop, {0, -22}, {panelSize.x - 80, 96});
    ui::Label(header, title, 64);
    base = popup->AddComponent<BaseUI>();
    base->PopupShow = panel;
    base->soundOpen = true;
    base->soundClose = true;
    engine::Button* close =
        ui::IconButton("btnClose", panel->transform(), kTopRight, {14, 14}, 110, "close_x");
    close->onClick.AddListener([base] { base->HidePopup(true); });
    return panel;
}

BaseUI* BuildSettings(Transform* canvas) {
    GameObject* popup = engine::CreateUIObject("UISetting", canvas);
    BaseUI* base = nullptr;
    GameObject* panel = PopupShell(popup, "SETTINGS", {860, 980}, base);
    auto* setting = popup->AddComponent<UISetting>();

    struct Row {
        const char* name;
        const char* label;
        const char* icon;
        engine::Button** button;
        std::array<GameObject*, 2>* indicators;
    };
    const Row rows[] = {
        {"btnMusic", "Music", "icon_music", &setting->btnMusic, &setting->objMusic},
        {"btnSound", "Sound", "icon_sound", &setting->btnSound, &setting->objSound},
        {"btnVibration", "Vibration", "icon_vibration", &setting->btnVibration,
         &setting->objVibration},
    };
    float y = -190;
    for (const Row& row : rows) {
        GameObject* line = ui::Rect(std::string(row.name) + "Row", panel->transform(), kTop, {0, y},
                                    {720, 150});
        ui::Sliced(line, "panel", {0.93f, 0.91f, 1.0f, 1.0f});
        ui::Image(ui::Rect("icon", line->transform(), {0, 0.5f}, {24, 0}, {110, 110}), row.icon);
        ui::Label(ui::Rect("label", line->transform(), {0, 0.5f}, {150, 0}, {300, 100}), row.label,
                  54, ui::kInk, engine::Text::HAlign::Left)
            ->outlineWidth = 0;
        GameObject* toggle = ui::Rect(row.name, line->transform(), {1, 0.5f}, {-24, 0}, {190, 96});
        *row.button = toggle->AddComponent<engine::Button>();
        toggle->AddComponent<AnimButton>();
        GameObject* off = ui::Fill("off", toggle->transform());
        ui::Image(off, "toggle_off");
        GameObject* on = ui::Fill("on", toggle->transform());
        ui::Image(on, "toggle_on");
        (*row.indicators)[0] = off;
        (*row.indicators)[1] = on;
        // The toggle itself catches the pointer through its indicators.
        y -= 180;
    }
    setting->btnQuit = ui::Button("btnQuit", panel->transform(), {0.5f, 0}, {0, 70}, {460, 140},
                                  "button_red", "QUIT");
    return base;
}

// The store purchase does not exist in this build: say so honestly.
BaseUI* BuildRemoveAds(Transform* canvas) {
    GameObject* popup = engine::CreateUIObject("UIRemoveAds", canvas);
    BaseUI* base = nullptr;
    GameObject* panel = PopupShell(popup, "NO ADS", {820, 720}, base);
    ui::Image(ui::Rect("icon", panel->transform(), kTop, {0, -150}, {170, 170}), "icon_remove_ads");
    auto* text = ui::Label(ui::Rect("txtInfo", panel->transform(), kTop, {0, -350}, {700, 200}),
                           "Ad-free play comes with the store version of Idle Trainer.", 46, ui::kInk);
    text->wrap = true;
    text->outlineWidth = 0;
    engine::Button* ok = ui::Button("btnOk", panel->transform(), {0.5f, 0}, {0, 60}, {380, 130},
                                    "button_green", "OK");
    ok->onClick.AddListener([base] { base->HidePopup(true); });
    return base;
}

void BuildHud(Transform* canvas, BaseUI* settings, BaseUI* removeAds) {
    GameObject* owner = engine::CreateUIObject("UIController", canvas);
    engine::RectOf(owner)->Stretch();
    auto* controller = owner->AddComponent<UIController>();
    auto* hud = owner->AddComponent<UIMain>();
    controller->UIMain = hud;

    // Money, income and gems, top left; slides in from above.
    GameObject* money = ui::Rect("objMoney", owner->transform(), kTopLeft, {28, -36}, {470, 250});
    auto* slide = money->AddComponent<AnimUIMove>();
    slide->posFrom = {28, 260};
    slide->posTo = {28, -36};
    hud->objMoney = money;

    GameObject* moneyBar = ui::Rect("moneyBar", money->transform(), kTopLeft, {40, 0}, {430, 110});
    ui::Sliced(moneyBar, "pill_dark");
    GameObject* coin = ui::Rect("iconMoney", money->transform(), kTopLeft, {0, 6}, {122, 122});
    ui::Image(coin, "icon_coin");
    coin->AddComponent<IconScale>();
    hud->iconMoney = coin->transform();
    hud->txtMoney = ui::Label(ui::Rect("txtMoney", moneyBar->transform(), {0, 0.5f}, {96, 2}, {320, 90}),
                              "0", 66, ui::kWhite, engine::Text::HAlign::Left);
    hud->txtIncome = ui::Label(ui::Rect("txtIncome", money->transform(), kTopLeft, {120, -112}, {300, 60}),
                               "0/s", 44, ui::kGold, engine::Text::HAlign::Left);

    GameObject* gemBar = ui::Rect("gemBar", money->transform(), kTopLeft, {40, -170}, {300, 84});
    ui::Sliced(gemBar, "pill_dark");
    ui::Image(ui::Rect("iconGem", money->transform(), kTopLeft, {10, -162}, {96, 96}), "icon_gem");
    hud->txtGem = ui::Label(ui::Rect("txtGem", gemBar->transform(), {0, 0.5f}, {86, 0}, {200, 70}), "0",
                            52, ui::kWhite, engine::Text::HAlign::Left);

    // Settings and remove-ads, top right.
    engine::Button* setting =
        ui::IconButton("objSetting", owner->transform(), kTopRight, {-30, -36}, 150, "icon_settings");
    setting->onClick.AddListener([settings] { settings->ShowPopup(true); });
    auto* settingSlide = setting->gameObject()->AddComponent<AnimUIMove>();
    settingSlide->posFrom = {260, -36};
    settingSlide->posTo = {-30, -36};
    hud->objSetting = setting->gameObject();

    engine::Button* noAds = ui::IconButton("objRemoveAds", owner->transform(), kTopRight, {-30, -206},
                                           150, "icon_remove_ads");
    noAds->onClick.AddListener([removeAds] { removeAds->ShowPopup(true); });
    auto* noAdsSlide = noAds->gameObject()->AddComponent<AnimUIMove>();
    noAdsSlide->posFrom = {260, -206};
    noAdsSlide->posTo = {-30, -206};
    noAdsSlide->timeMove = 0.5f;
    hud->objRemoveAds = noAds->gameObject();
}

void BuildLoading() {
    GameObject* canvas = ui::Canvas("LoadingCanvas", 100);
    GameObject* screen = engine::CreateUIObject("UILoading", canvas->transform());
    engine::RectOf(screen)->Stretch();
    screen->AddComponent<engine::CanvasGroup>();
    ui::Image(screen, "loading_bg")->preserveAspect = false;
    screen->AddComponent<BaseUI>();
    auto* loading = screen->AddComponent<UILoading>();

    GameObject* logo = ui::Rect("logo", screen->transform(), kCentre, {0, 260}, {900, 400});
    engine::RectOf(logo)->pivot = kCentre;
    ui::Image(logo, "logo");
    loading->logo = logo->transform();

    GameObject* bar = ui::Rect("barLoading", screen->transform(), {0.5f, 0}, {0, 330}, {760, 70});
    engine::RectOf(bar)->pivot = kCentre;
    ui::Sliced(bar, "bar_bg");
    GameObject* fill = ui::Fill("imgFill", bar->transform(), 8.0f);
    engine::Image* fillImage = ui::Image(fill, "bar_fill", {1.0f, 0.72f, 0.18f, 1.0f});
    fillImage->preserveAspect = false;
    fillImage->type = engine::Image::Type::Filled;
    fillImage->SetFillAmount(0.0f);
    loading->imgFill = fillImage;
    loading->txtProgress =
        ui::Label(ui::Rect("txtProgress", screen->transform(), {0.5f, 0}, {0, 420}, {400, 90}), "0%", 60);
    ui::Label(ui::Rect("txtTip", screen->transform(), {0.5f, 0}, {0, 200}, {900, 70}),
              "Tap anywhere to train faster!", 40, ui::kWhite);
}

void BuildNotice() {
    GameObject* canvas = ui::Canvas("NotiManager", 200);
    auto* noti = canvas->AddComponent<NotiManager>();
    GameObject* from = ui::Rect("posFrom", canvas->transform(), kCentre, {0, -120}, {10, 10});
    GameObject* to = ui::Rect("posTo", canvas->transform(), kCentre, {0, 160}, {10, 10});
    engine::RectOf(from)->pivot = engine::RectOf(to)->pivot = kCentre;
    GameObject* text = ui::Rect("txtDes", canvas->transform(), kCentre, {0, -120}, {1000, 110});
    engine::RectOf(text)->pivot = kCentre;
    noti->txtDes = ui::Label(text, "", 64);
    noti->txtDes->color.a = 0.0f;
    noti->txtDes->outlineWidth = 6.0f;
    noti->posFrom = from->transform();
    noti->posTo = to->transform();
}

}  // namespace

void BuildMainScene(engine::Scene&, const GameContent& content) {
    BuildManagers(content);

    GameObject* canvas = ui::Canvas("Canvas", 0);
    GameObject* popups = ui::Canvas("PopupCanvas", 10);
    BaseUI* settings = BuildSettings(popups->transform());
    BaseUI* removeAds = BuildRemoveAds(popups->transform());
    BuildHud(canvas->transform(), settings, removeAds);

    BuildLoading();
    BuildNotice();
}
