// The services of the main scene, and the two screens that belong to them:
// the ads of the local ad network (house ads for the game's own features)
// and the offline cover.

#include <array>
#include <cmath>
#include <string>

#include "content/scenes/UiKit.h"
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/Services.h"
#include "engine/ui/UIDraw.h"
#include "game/core/GameFolders.h"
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
using Kind = ui::Need::Kind;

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
     "ad_icon_fight",
     {0.93f, 0.36f, 0.22f, 1.0f}},
    {"TRAIN EVERY MUSCLE",
     "Arms, legs and body: level them all up!",
     "ad_icon_arm",
     {0.22f, 0.62f, 0.93f, 1.0f}},
    {"HEAVIER DUMBBELLS",
     "Unlock new weights for bigger rewards!",
     "ad_icon_weight",
     {0.36f, 0.75f, 0.32f, 1.0f}},
    {"TAP TO TRAIN FASTER",
     "Every tap spends stamina and speeds you up!",
     "ad_icon_stamina",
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
        // The banner's strip is kept clear of the game's layout, as tall as
        // its file (or a reload of it) makes it.
        canvas->reservedBottom = shown.banner ? engine::RectOf(banner)->sizeDelta.y : 0.0f;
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

// A press on the banner or the creative is the ad's own click: no button
// pop, the network takes it.
void OnAdClick(engine::GameObject* area, void (engine::LocalAdNetwork::*click)()) {
    area->AddComponent<engine::Button>()->onClick.AddListener([click] {
        if (engine::LocalAdNetwork* network = AdScreen::Network()) (network->*click)();
    });
}

void BuildAdScreen() {
    const ui::Layout layout = ui::Layout::Build(GameFolders::ContentDir(), AdScreenFile(), nullptr);
    if (!layout.root()) return;  // the content check has named the fault
    // Over everything, the notice line and the loading screen included, as a
    // vendor's ad view would be.
    ui::MakeCanvas(layout.root(), 1000);
    auto* screen = layout.root()->AddComponent<AdScreen>();
    screen->canvas = layout.root()->GetComponent<engine::Canvas>();

    // The banner along the bottom, the rest of the layout above it.
    screen->banner = layout.Find("AdBanner");
    OnAdClick(screen->banner, &engine::LocalAdNetwork::ClickBanner);

    // The full-screen page: the creative, its countdown, close and reward.
    screen->fullScreen = layout.Find("AdFullScreen");
    screen->creativeBg = layout.Get<engine::Image>("creative");
    OnAdClick(screen->creativeBg->gameObject(), &engine::LocalAdNetwork::ClickFullScreen);
    screen->creativeIcon = layout.Get<engine::Image>("creative/icon");
    screen->creativeTitle = layout.Get<engine::Text>("creative/title");
    screen->creativeLine = layout.Get<engine::Text>("creative/line");
    screen->countdown = layout.Find("AdCountdown");
    screen->countdownText = layout.Get<engine::Text>("AdCountdown/txt");
    auto* close = layout.Get<engine::Button>("AdClose");
    close->onClick.AddListener([] {
        if (engine::LocalAdNetwork* network = AdScreen::Network()) network->CloseFullScreen();
    });
    screen->close = close->gameObject();
    screen->rewardPill = layout.Find("AdReward");
    screen->rewardText = layout.Get<engine::Text>("AdReward/txt");
}

void BuildOfflineCover() {
    engine::GameObject* canvas = ui::Canvas("OfflineCanvas", 900);
    canvas->GetComponent<engine::Canvas>()->keepSafeArea = false;  // covers the whole screen
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), OfflineCoverFile(), canvas->transform());
    if (!layout.root()) return;  // the content check has named the fault
    engine::GameObject* cover = layout.root();
    cover->transform()->localScale = glm::vec3(0.0f);  // hidden until a check finds no network
    cover->AddComponent<CheckInternet>();
}

}  // namespace

// What the ad screen wires from its layout file: the banner and the
// full-screen page, whose creative shows one house ad at a time.
const ui::ScreenFile& AdScreenFile() {
    static const ui::ScreenFile file{"ad_screen.json",
                                     {{"AdBanner"},
                                      {"AdFullScreen"},
                                      {"creative", Kind::Image},
                                      {"creative/icon", Kind::Image},
                                      {"creative/title", Kind::Text},
                                      {"creative/line", Kind::Text},
                                      {"AdCountdown"},
                                      {"AdCountdown/txt", Kind::Text},
                                      {"AdClose", Kind::Button},
                                      {"AdReward"},
                                      {"AdReward/txt", Kind::Text}}};
    return file;
}

// What the offline cover wires from its layout file: only its root.
const ui::ScreenFile& OfflineCoverFile() {
    static const ui::ScreenFile file{"offline.json", {}};
    return file;
}

void BuildServices() {
    BuildAdFacade();
    GameObject::Create("AnalyticManager")->AddComponent<AnalyticManager>();
    GameObject::Create("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    GameObject::Create("AppTracking")->AddComponent<AppTracking>();
    BuildAdScreen();
    BuildOfflineCover();
}
