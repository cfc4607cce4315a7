// The services of the main scene, and the two screens that belong to them:
// the ads of the local ad network (house ads for the game's own features)
// and the offline cover.

#include <array>
#include <cmath>
#include <string>

#include "content/scenes/UiKit.h"
#include "content/scenes/main/Screens.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/Services.h"
#include "engine/ui/UIDraw.h"
#include "game/services/AdmobBanner.h"
#include "game/services/AdmobInter.h"
#include "game/services/AdmobManager.h"
#include "game/services/AdmobOpenApp.h"
#include "game/services/AdmobReward.h"
#include "game/services/AnalyticManager.h"
#include "game/services/AppTracking.h"
#include "game/services/CheckInternet.h"
#include "game/services/RemoteConfigManager.h"

namespace {

using engine::GameObject;
using engine::Transform;

constexpr float kBannerHeight = 170.0f;  // reference units, over the full width

// One house ad: the game advertising its own features.
struct HouseAd {
    const char* title;
    const char* line;
    const char* icon;
    glm::vec4 tint;
};

constexpr std::array<HouseAd, 4> kHouseAds{{
    {"KEG TOSSING TOURNAMENT",
     "Beat every rival and climb the ranks!",
     "icon_fight",
     {0.93f, 0.36f, 0.22f, 1.0f}},
    {"TRAIN EVERY MUSCLE",
     "Arms, legs and body: level them all up!",
     "icon_arm",
     {0.22f, 0.62f, 0.93f, 1.0f}},
    {"HEAVIER DUMBBELLS",
     "Unlock new weights for bigger rewards!",
     "icon_weight",
     {0.36f, 0.75f, 0.32f, 1.0f}},
    {"TAP TO TRAIN FASTER",
     "Every tap spends stamina and speeds you up!",
     "icon_stamina",
     {0.72f, 0.36f, 0.90f, 1.0f}},
}};

// Draws what the local ad network has on screen and hands the player's
// touches back to it. With another network installed (a vendor SDK draws
// its own ads) it stays hidden.
class AdScreen : public engine::Component {
public:
    engine::Canvas* canvas = nullptr;
    GameObject* banner = nullptr;
    GameObject* fullScreen = nullptr;
    engine::Image* creativeBg = nullptr;
    engine::Image* creativeIcon = nullptr;
    engine::Text* creativeTitle = nullptr;
    engine::Text* creativeLine = nullptr;
    GameObject* countdown = nullptr;
    engine::Text* countdownText = nullptr;
    GameObject* close = nullptr;
    GameObject* rewardPill = nullptr;
    engine::Text* rewardText = nullptr;

    static engine::LocalAdNetwork* Network() {
        return dynamic_cast<engine::LocalAdNetwork*>(engine::Services::Ads());
    }

protected:
    // LateUpdate: the frame's notifications and clicks have all landed.
    void LateUpdate() override {
        engine::LocalAdNetwork* network = Network();
        const engine::LocalAdDisplay shown =
            network ? network->Display() : engine::LocalAdDisplay{};
        banner->SetActive(shown.banner);
        canvas->reservedBottom = shown.banner ? kBannerHeight : 0.0f;
        fullScreen->SetActive(shown.fullScreen.has_value());
        if (!shown.fullScreen) return;

        const HouseAd& ad = kHouseAds[static_cast<std::size_t>(shown.creative) % kHouseAds.size()];
        creativeBg->color = ad.tint;
        creativeIcon->sprite = engine::SpriteLibrary::Get(ad.icon);
        creativeTitle->text = ad.title;
        creativeLine->text = ad.line;

        const double toClose = shown.closeAfterSeconds - shown.shownSeconds;
        countdown->SetActive(toClose > 0);
        close->SetActive(toClose <= 0);
        if (toClose > 0) countdownText->text = std::to_string(static_cast<int>(std::ceil(toClose)));

        const bool rewarded = *shown.fullScreen == engine::AdFormat::Rewarded;
        rewardPill->SetActive(rewarded);
        if (rewarded) {
            const double toReward = shown.rewardAfterSeconds - shown.shownSeconds;
            rewardText->text =
                toReward > 0
                    ? "reward in " + std::to_string(static_cast<int>(std::ceil(toReward))) + " s"
                    : "Reward granted!";
        }
    }
};

void BuildAdFacade() {
    GameObject* root = GameObject::Create("AdmobManager");
    auto* manager = root->AddComponent<AdmobManager>();
    manager->openApp =
        GameObject::Create("AdmobOpenApp", root->transform())->AddComponent<AdmobOpenApp>();
    manager->banner =
        GameObject::Create("AdmobBanner", root->transform())->AddComponent<AdmobBanner>();
    manager->inter =
        GameObject::Create("AdmobInter", root->transform())->AddComponent<AdmobInter>();
    manager->reward =
        GameObject::Create("AdmobReward", root->transform())->AddComponent<AdmobReward>();
}

// The yellow "Ad" mark in the top-left corner of every ad view.
void AdTag(Transform* parent, glm::vec2 position, glm::vec2 size, int textSize) {
    GameObject* tag = ui::Rect("adTag", parent, {0, 1}, position, size);
    ui::Image(tag, "", {1.0f, 0.84f, 0.25f, 1.0f});
    ui::Label(ui::Fill("txt", tag->transform()), "Ad", textSize, ui::kInk)->outlineWidth = 0;
}

void BuildBanner(AdScreen* screen, Transform* canvas) {
    GameObject* banner = ui::Rect("AdBanner", canvas, {0.5f, 0}, {0, 0}, {1080, kBannerHeight});
    engine::RectTransform* rect = engine::RectOf(banner);
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->sizeDelta = {0, kBannerHeight};
    ui::Image(banner, "", {0.10f, 0.07f, 0.20f, 1.0f});
    auto* button = banner->AddComponent<engine::Button>();
    button->onClick.AddListener([] {
        if (engine::LocalAdNetwork* network = AdScreen::Network()) network->ClickBanner();
    });
    ui::Image(ui::Rect("icon", banner->transform(), {0, 0.5f}, {30, 0}, {130, 130}), "icon_fight");
    ui::Label(ui::Rect("title", banner->transform(), {0, 0.5f}, {185, 28}, {640, 70}),
              "IDLE TRAINER TOURNAMENT", 46, ui::kGold, engine::Text::HAlign::Left);
    ui::Label(ui::Rect("line", banner->transform(), {0, 0.5f}, {185, -36}, {640, 56}),
              "Train hard, then beat every rival!", 36, ui::kWhite, engine::Text::HAlign::Left);
    GameObject* play = ui::Rect("play", banner->transform(), {1, 0.5f}, {-30, 0}, {200, 100});
    ui::Sliced(play, "button_green");
    ui::Label(ui::Fill("txt", play->transform(), 6.0f), "PLAY", 44);
    AdTag(banner->transform(), {6, -6}, {64, 36}, 26);
    banner->SetActive(false);
    screen->banner = banner;
}

void BuildFullScreenAd(AdScreen* screen, Transform* canvas) {
    GameObject* page = ui::Fill("AdFullScreen", canvas);
    ui::Image(page, "", {0.05f, 0.03f, 0.12f, 0.97f});  // catches every touch meant for the game
    screen->fullScreen = page;

    GameObject* card = ui::Rect("creative", page->transform(), {0.5f, 0.5f}, {0, 0}, {900, 1300});
    engine::RectOf(card)->pivot = {0.5f, 0.5f};
    screen->creativeBg = ui::Sliced(card, "panel", kHouseAds[0].tint);
    auto* click = card->AddComponent<engine::Button>();
    click->onClick.AddListener([] {
        if (engine::LocalAdNetwork* network = AdScreen::Network()) network->ClickFullScreen();
    });
    screen->creativeIcon = ui::Image(
        ui::Rect("icon", card->transform(), {0.5f, 1}, {0, -120}, {420, 420}), kHouseAds[0].icon);
    screen->creativeTitle =
        ui::Label(ui::Rect("title", card->transform(), {0.5f, 1}, {0, -580}, {820, 260}),
                  kHouseAds[0].title, 92);
    screen->creativeTitle->wrap = true;
    screen->creativeLine =
        ui::Label(ui::Rect("line", card->transform(), {0.5f, 1}, {0, -860}, {800, 120}),
                  kHouseAds[0].line, 46);
    screen->creativeLine->wrap = true;
    GameObject* cta = ui::Rect("play", card->transform(), {0.5f, 0}, {0, 90}, {560, 170});
    ui::Sliced(cta, "button_orange");
    ui::Label(ui::Fill("txt", cta->transform(), 8.0f), "PLAY NOW", 70);

    AdTag(page->transform(), {40, -60}, {110, 60}, 40);

    GameObject* countdown =
        ui::Rect("AdCountdown", page->transform(), {1, 1}, {-40, -40}, {110, 110});
    ui::Image(countdown, "circle", {0.2f, 0.16f, 0.35f, 0.9f});
    screen->countdownText = ui::Label(ui::Fill("txt", countdown->transform()), "5", 56);
    screen->countdown = countdown;

    engine::Button* close =
        ui::IconButton("AdClose", page->transform(), {1, 1}, {-40, -40}, 110, "close_x");
    close->onClick.AddListener([] {
        if (engine::LocalAdNetwork* network = AdScreen::Network()) network->CloseFullScreen();
    });
    screen->close = close->gameObject();

    GameObject* pill = ui::Rect("AdReward", page->transform(), {0.5f, 1}, {0, -55}, {520, 100});
    ui::Sliced(pill, "pill_dark");
    screen->rewardText = ui::Label(ui::Fill("txt", pill->transform(), 6.0f), "", 50, ui::kGold);
    screen->rewardPill = pill;
    page->SetActive(false);
}

void BuildAdScreen() {
    // Over everything, the notice line and the loading screen included, as a
    // vendor's ad view would be.
    GameObject* canvas = ui::Canvas("AdCanvas", 1000);
    auto* screen = canvas->AddComponent<AdScreen>();
    screen->canvas = canvas->GetComponent<engine::Canvas>();
    BuildBanner(screen, canvas->transform());
    BuildFullScreenAd(screen, canvas->transform());
}

void BuildOfflineCover() {
    GameObject* canvas = ui::Canvas("OfflineCanvas", 900);
    canvas->GetComponent<engine::Canvas>()->keepSafeArea = false;  // covers the whole screen
    GameObject* cover = ui::Fill("CheckInternet", canvas->transform());
    ui::Image(cover, "", {0.05f, 0.03f, 0.12f, 0.92f});
    ui::Image(ui::Rect("icon", cover->transform(), {0.5f, 0.5f}, {0, 220}, {260, 260}), "circle",
              {0.93f, 0.36f, 0.22f, 1.0f});
    ui::Label(ui::Rect("mark", cover->transform(), {0.5f, 0.5f}, {0, 220}, {260, 260}), "!", 180);
    ui::Label(ui::Rect("title", cover->transform(), {0.5f, 0.5f}, {0, -20}, {900, 110}),
              "NO CONNECTION", 84, ui::kGold);
    auto* line =
        ui::Label(ui::Rect("line", cover->transform(), {0.5f, 0.5f}, {0, -150}, {860, 140}),
                  "Training pauses until your device is back online.", 48);
    line->wrap = true;
    cover->transform()->localScale = glm::vec3(0.0f);  // hidden until a check finds no network
    cover->AddComponent<CheckInternet>();
}

}  // namespace

void BuildServices() {
    BuildAdFacade();
    GameObject::Create("AnalyticManager")->AddComponent<AnalyticManager>();
    GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    GameObject::Create("AppTracking")->AddComponent<AppTracking>();
    BuildAdScreen();
    BuildOfflineCover();
}
