// The permanent main scene: managers, the HUD, the popups, the loading
// screen and the notice line.
#include "content/scenes/Characters.h"
#include "content/scenes/Effects.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/ServicesScene.h"
#include "content/scenes/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/core/GameStateManager.h"
#include "game/core/SceneController.h"
#include "game/core/UILoading.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/idle_ui/UIMuscleUp.h"
#include "game/idle_ui/UIUnlockDumbell.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/EffectManager.h"
#include "game/presentation/NotiManager.h"
#include "game/presentation/UISetting.h"
#include "game/training/DataManager.h"

namespace {

using engine::GameObject;
using engine::Transform;
constexpr glm::vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kCentre{0.5f, 0.5f}, kTop{0.5f, 1};

void BuildAudio() {
    auto* root = GameObject::Create("AudioManager");
    auto* music =
        GameObject::Create("sourceMusic", root->transform())->AddComponent<engine::AudioSource>();
    music->clip = AudioManager::LoadMusic();
    music->loop = true;
    music->playOnAwake = true;
    auto* sound =
        GameObject::Create("sourceSound", root->transform())->AddComponent<engine::AudioSource>();
    auto* manager = root->AddComponent<AudioManager>();
    manager->sourceMusic = music;
    manager->sourceSound = sound;
    manager->audioClips = AudioManager::LoadSoundTable();
}

void BuildManagers(const GameContent& content) {
    BuildAudio();
    const EffectTemplates effects = MakeEffectTemplates();
    auto* fx = GameObject::Create("EffectManager")->AddComponent<EffectManager>();
    fx->fxIncomeMoney = effects.incomeMoney;
    fx->listFx = effects.byId;
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameObject::Create("SceneController")->AddComponent<SceneController>();

    auto* data = GameObject::Create("DataManager")->AddComponent<DataManager>();
    // The HUD's first money refresh makes the upgrade panel compute the part
    // levels; it must come before the training manager's first part change,
    // or a launch with saved levels would see them as a milestone.
    data->executionOrder = -50;
    data->dataGame = content.dataGame;
    data->baseStat = content.baseStat;
    data->dataCostume = content.dataCostume;
    characters::LoadCostumes(data->dataCostume);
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
    GameObject* header =
        ui::Rect("title", panel->transform(), kTop, {0, -22}, {panelSize.x - 80, 96});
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
        GameObject* line =
            ui::Rect(std::string(row.name) + "Row", panel->transform(), kTop, {0, y}, {720, 150});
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

// The two buttons of a reward popup: five times after an ad, or plain.
// The two buttons of a reward popup, direct children of the popup so a
// script names them "UIMuscleUp/btnNotks": five times after an ad, or plain.
// They sit on the panel's lower edge and pop in a moment after it.
void RewardButtons(GameObject* popup, float panelHeight, BaseUI* base, engine::Button*& reward,
                   engine::Button*& plain) {
    const float bottom = -panelHeight / 2.0f;
    reward = ui::Button("btnReward", popup->transform(), kCentre, {0, bottom + 265}, {520, 150},
                        "button_orange", "x5", 64);
    ui::Image(ui::Rect("icon", reward->transform(), {0, 0.5f}, {40, 6}, {96, 96}), "icon_video");
    plain = ui::Button("btnNotks", popup->transform(), kCentre, {0, bottom + 110}, {380, 100},
                       "button_blue", "No, thanks", 44);
    for (engine::Button* button : {reward, plain}) {
        Transform* t = button->transform();
        base->eventShow.AddListener([t] {
            t->localScale = glm::vec3(0.0f);
            engine::DoScale(t, 1.0f, 0.4f).SetDelay(0.2f).SetEase(engine::Ease::OutBack);
        });
    }
}

// A row of three star slots; returns the lit stars.
std::array<GameObject*, 3> StarRow(const std::string& name, Transform* parent, glm::vec2 at) {
    GameObject* row = ui::Rect(name, parent, kTop, at, {240, 72});
    std::array<GameObject*, 3> lit{};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = ui::Rect("slot" + std::to_string(i), row->transform(), {0, 0.5f},
                                    {80.0f * static_cast<float>(i), 0}, {72, 72});
        ui::Image(slot, "star_off");
        lit[static_cast<std::size_t>(i)] = ui::Fill("star", slot->transform());
        ui::Image(lit[static_cast<std::size_t>(i)], "star_on");
    }
    return lit;
}

void BuildMuscleUp(Transform* canvas) {
    GameObject* popup = engine::CreateUIObject("UIMuscleUp", canvas);
    BaseUI* base = nullptr;
    GameObject* panel = PopupShell(popup, "MUSCLE UP!", {900, 1220}, base);
    base->soundClose = false;  // the popup plays its own closing sound
    auto* up = popup->AddComponent<UIMuscleUp>();
    base->eventHide.AddListener([up] { up->Onclose(); });
    Transform* t = panel->transform();
    GameObject* icon = ui::Rect("imgIcon", t, kTop, {0, -150}, {230, 230});
    up->imgIcon = {ui::Image(icon, "icon_arm")};
    up->txtNamePart =
        ui::Label(ui::Rect("txtNamePart", t, kTop, {0, -390}, {600, 80}), "Arm", 64, ui::kInk);
    up->txtNamePart->outlineWidth = 0;
    up->txtMuscleOld =
        ui::Label(ui::Rect("txtMuscleOld", t, kTop, {-200, -500}, {240, 90}), "100", 72, ui::kInk);
    ui::Label(ui::Rect("to", t, kTop, {0, -500}, {120, 90}), ">", 72, ui::kGold);
    up->txtMuscleNew =
        ui::Label(ui::Rect("txtMuscleNew", t, kTop, {200, -500}, {240, 90}), "110", 80, ui::kGold);
    up->txtMuscleIncress = ui::Label(ui::Rect("txtMuscleIncress", t, kTop, {0, -600}, {300, 80}),
                                     "+10", 60, {0.3f, 0.8f, 0.35f, 1});
    up->starOld = StarRow("starOld", t, {-200, -700});
    up->starNew = StarRow("starNew", t, {200, -700});
    GameObject* money = ui::Rect("reward", t, kTop, {0, -800}, {500, 110});
    ui::Sliced(money, "pill_dark");
    ui::Image(ui::Rect("coin", money->transform(), {0, 0.5f}, {40, 0}, {96, 96}), "icon_coin");
    up->txtMoney =
        ui::Label(ui::Rect("txtMoney", money->transform(), {0, 0.5f}, {150, 0}, {320, 96}), "0", 72,
                  ui::kWhite, engine::Text::HAlign::Left);
    RewardButtons(popup, 1220, base, up->btnReward, up->btnNotks);
}

void BuildUnlockDumbell(Transform* canvas) {
    GameObject* popup = engine::CreateUIObject("UIUnlockDumbell", canvas);
    BaseUI* base = nullptr;
    GameObject* panel = PopupShell(popup, "NEW DUMBBELL!", {900, 1000}, base);
    base->soundClose = false;
    auto* unlock = popup->AddComponent<UIUnlockDumbell>();
    base->eventHide.AddListener([unlock] { unlock->Onclose(); });
    Transform* t = panel->transform();
    ui::Image(ui::Rect("icon", t, kTop, {0, -150}, {260, 260}), "icon_weight");
    unlock->txtWeight =
        ui::Label(ui::Rect("txtWeight", t, kTop, {0, -430}, {600, 110}), "5 kg", 96, ui::kGold);
    GameObject* money = ui::Rect("reward", t, kTop, {0, -570}, {500, 110});
    ui::Sliced(money, "pill_dark");
    ui::Image(ui::Rect("coin", money->transform(), {0, 0.5f}, {40, 0}, {96, 96}), "icon_coin");
    unlock->txtMoney =
        ui::Label(ui::Rect("txtMoney", money->transform(), {0, 0.5f}, {150, 0}, {320, 96}), "0", 72,
                  ui::kWhite, engine::Text::HAlign::Left);
    RewardButtons(popup, 1000, base, unlock->btnReward, unlock->btnNotks);
}

// The store purchase does not exist in this build: say so honestly.
BaseUI* BuildRemoveAds(Transform* canvas) {
    GameObject* popup = engine::CreateUIObject("UIRemoveAds", canvas);
    BaseUI* base = nullptr;
    GameObject* panel = PopupShell(popup, "NO ADS", {820, 780}, base);
    ui::Image(ui::Rect("icon", panel->transform(), kTop, {0, -150}, {170, 170}), "icon_remove_ads");
    auto* text =
        ui::Label(ui::Rect("txtInfo", panel->transform(), kTop, {0, -345}, {700, 180}),
                  "Ad-free play comes with the store version of Idle Trainer.", 46, ui::kInk);
    text->wrap = true;
    text->verticalAlignment = engine::Text::VAlign::Top;
    text->outlineWidth = 0;
    engine::Button* ok = ui::Button("btnOk", panel->transform(), {0.5f, 0}, {0, 60}, {380, 130},
                                    "button_green", "OK");
    ok->onClick.AddListener([base] { base->HidePopup(true); });
    return base;
}

// One stat button of the upgrade panel.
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

engine::Button* PartButton(const std::string& name, Transform* parent, float y,
                           const std::string& icon, std::array<engine::Image*, 3>& stars) {
    engine::Button* button = ui::IconButton(name, parent, {0.5f, 0.5f}, {0, y}, 140, icon);
    engine::RectOf(button->gameObject())->pivot = kCentre;
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = ui::Rect("star" + std::to_string(i), button->transform(), {0.5f, 0},
                                    {-44.0f + 44.0f * static_cast<float>(i), -34}, {42, 42});
        engine::RectOf(slot)->pivot = kCentre;
        ui::Image(slot, "star_off");
        GameObject* fill = ui::Fill("fill", slot->transform());
        stars[static_cast<std::size_t>(i)] = ui::Image(fill, "star_on");
        stars[static_cast<std::size_t>(i)]->type = engine::Image::Type::Filled;
        stars[static_cast<std::size_t>(i)]->SetFillAmount(0.0f);
    }
    return button;
}

UIMainIdle* BuildUpgradePanel(Transform* canvas) {
    GameObject* root = engine::CreateUIObject("UIMainIdle", canvas);
    engine::RectOf(root)->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<BaseUI>();
    auto* panel = root->AddComponent<UIMainIdle>();
    panel->sprUpgradeDefault = engine::SpriteLibrary::Get("button_green");
    panel->sprUpgradeNotEnoughMoney = engine::SpriteLibrary::Get("button_gray");
    panel->sprUpgradeMax = engine::SpriteLibrary::Get("button_orange");
    panel->sprBgIconDefault = engine::SpriteLibrary::Get("icon_bg_default");
    panel->sprBgIconNotEnoughMoney = engine::SpriteLibrary::Get("icon_bg_disabled");
    panel->sprBgIconMax = engine::SpriteLibrary::Get("icon_bg_max");

    // The three stat buttons along the bottom.
    GameObject* upgrades =
        ui::Rect("parentButtonUpgrade", root->transform(), {0.5f, 0}, {0, 40}, {1040, 380});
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

    // The stamina bar above them.
    GameObject* bar =
        ui::Rect("parentProgressStamina", root->transform(), {0.5f, 0}, {30, 450}, {760, 64});
    engine::RectOf(bar)->pivot = {0.5f, 0};
    ui::Sliced(bar, "bar_bg");
    GameObject* fill = ui::Fill("imgProgressStamina", bar->transform(), 8.0f);
    panel->imgProgressStamina = ui::Image(fill, "bar_fill", panel->colorStaminas[0]);
    panel->imgProgressStamina->preserveAspect = false;
    panel->imgProgressStamina->type = engine::Image::Type::Filled;
    ui::Image(ui::Rect("icon", bar->transform(), {0, 0.5f}, {-70, 0}, {100, 100}), "icon_stamina");

    // The part selector on the right, with its toggle and marker.
    GameObject* parts =
        ui::Rect("parentButtonTypePart", root->transform(), {1, 0.5f}, {-24, 60}, {190, 640});
    ui::Sliced(parts, "panel_dark");
    auto* slide = parts->AddComponent<AnimUIMove>();
    slide->posTo = {-24, 60};
    slide->posFrom = {230, 60};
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

    engine::Button* toggle =
        ui::IconButton("btnHideSelectType", root->transform(), {1, 0.5f}, {-60, 420}, 96, "");
    engine::RectOf(toggle->gameObject())->pivot = kCentre;
    toggle->gameObject()->GetComponent<engine::Image>()->sprite =
        engine::SpriteLibrary::Get("circle");
    toggle->gameObject()->GetComponent<engine::Image>()->color = {0.2f, 0.16f, 0.35f, 0.85f};
    GameObject* chevron = ui::Fill("arrow", toggle->transform(), 18.0f);
    ui::Image(chevron, "arrow_selector");
    panel->btnHideSelectType = toggle;

    // The tournament button on the left, with its badge.
    engine::Button* fight =
        ui::IconButton("btnTournament", root->transform(), {0, 0.5f}, {24, 60}, 190, "icon_fight");
    ui::Label(ui::Rect("txt", fight->transform(), {0.5f, 0}, {0, -40}, {240, 60}), "FIGHT", 46);
    panel->btnTournament = fight->gameObject();
    GameObject* badge =
        ui::Rect("iconNotiFight", fight->transform(), kTopRight, {10, 10}, {70, 70});
    ui::Image(badge, "badge_red");
    badge->AddComponent<AnimNoti>();
    badge->SetActive(false);
    panel->iconNotiFight = badge;
    return panel;
}

void BuildHud(Transform* canvas, BaseUI* settings, BaseUI* removeAds, UIMainIdle* panel) {
    GameObject* owner = engine::CreateUIObject("UIController", canvas);
    engine::RectOf(owner)->Stretch();
    auto* controller = owner->AddComponent<UIController>();
    controller->executionOrder = -100;
    auto* hud = owner->AddComponent<UIMain>();
    controller->UIMain = hud;
    controller->UIMainIdle = panel;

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

    // Settings and remove-ads, top right.
    engine::Button* setting = ui::IconButton("objSetting", owner->transform(), kTopRight,
                                             {-30, -36}, 150, "icon_settings");
    setting->onClick.AddListener([settings] { settings->ShowPopup(true); });
    auto* settingSlide = setting->gameObject()->AddComponent<AnimUIMove>();
    settingSlide->posFrom = {260, -36};
    settingSlide->posTo = {-30, -36};
    hud->objSetting = setting->gameObject();

    engine::Button* noAds = ui::IconButton("objRemoveAds", owner->transform(), kTopRight,
                                           {-30, -206}, 150, "icon_remove_ads");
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
    loading->txtProgress = ui::Label(
        ui::Rect("txtProgress", screen->transform(), {0.5f, 0}, {0, 420}, {400, 90}), "0%", 60);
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
    BuildMuscleUp(popups->transform());
    BuildUnlockDumbell(popups->transform());
    UIMainIdle* panel = BuildUpgradePanel(canvas->transform());
    BuildHud(canvas->transform(), settings, removeAds, panel);

    BuildLoading();
    BuildNotice();
    BuildServices();
}
