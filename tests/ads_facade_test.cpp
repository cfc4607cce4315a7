// The ad facade and its formats in the real main scene, on the local ad
// network with short times: what callers get, sound, the app-open guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/platform/AppState.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Services.h"
#include "game/core/BaseUI.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIMuscleUp.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/NotiManager.h"
#include "game/presentation/UISetting.h"
#include "game/services/AdmobBanner.h"
#include "game/services/AdmobManager.h"
#include "game/services/AdmobOpenApp.h"
#include "game/tournament/UIResult.h"
#include "tests/ad_network_fixture.h"

using engine::LocalAdSettings;

namespace {

// Runs the real game on a LocalAdNetwork that the test drives by hand. Start may be called several
// times in one test: each call swaps in a new network, drops the old analytics and relaunches, so
// counts and flags belong to the latest start.
class AdFacade : public AdNetworkTest {
protected:
    // A launch on the given network; the app-open ad that greets it (when
    // there is one) is closed, and the next one has loaded.
    void Start(LocalAdSettings settings) {
        // Events reads this file, so it has to go before the launch; otherwise a loop's second
        // case would count the first case's events too.
        std::filesystem::remove(dir.path() / "analytics.jsonl");
        network = std::make_shared<engine::LocalAdNetwork>(settings, 5);
        engine::Services::Install({network, std::make_shared<engine::LocalAnalytics>(dir.path()),
                                   nullptr, nullptr, nullptr});
        // The services must be installed by now, because the launch itself asks for ads: the
        // app-open ad and its "open_ads" event come from here.
        Launch();
        // CloseFullScreen returns false when no ad is up, as with a fill rate of 0, and the wait
        // is skipped. With Quick's 0.1 s latency a new load needs about 6 of these 30 frames.
        if (network->CloseFullScreen()) Frames(30);
        ads = AdmobManager::instance.get();
        ASSERT_TRUE(ads && ads->openApp);
        // Start-up lines are dropped here, so a Log::Count in a test covers just what happened
        // after Start.
        engine::Log::ClearCapture();
    }

    bool Showing() const { return network->Display().fullScreen.has_value(); }
    // Fails the test when no full-screen ad is up. Its two frames count in the timings of the
    // tests: Frames(22) after a Close ends 24 frames, or 0.4 s, after it.
    void Close() {
        ASSERT_TRUE(network->CloseFullScreen());
        Frames(2);  // the close reaches the game
    }
    static bool Muted() { return AudioManager::instance->sourceMusic->mute(); }
    // The guard that keeps the app-open ad away while the player returns from another ad. Tests
    // check both that it goes up with an ad and that it comes down again.
    bool backFromAd() const { return ads->openApp->backFromAd; }
    // Counts lines, not matches, so a line adds one at most. Parameters carry a "name" key as
    // well, so an event whose parameter has this name would count too. A missing file gives 0.
    std::size_t Events(const std::string& name) const {
        std::ifstream in(dir.path() / "analytics.jsonl");
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("\"name\":\"" + name + "\"") != std::string::npos;
        return n;
    }

    std::shared_ptr<engine::LocalAdNetwork> network;
    // Not owned, and looked up again by each Start after the launch.
    AdmobManager* ads = nullptr;
};

TEST_F(AdFacade, ARewardedAdPaysOnceHalfASecondAfterItClosesHoweverItClosed) {
    struct Case {
        bool rewardBeforeClose;
        int watchedFrames;  // the reward comes at 60
    };
    // Both orders of reward and close, each watched past the reward (90 frames, 1.5 s) and closed
    // before it (40 frames, about 0.67 s). Quick pays after 1 s, which is frame 60.
    for (const Case c : {Case{true, 90}, Case{false, 90}, Case{true, 40}, Case{false, 40}}) {
        LocalAdSettings s = Quick();
        s.rewardBeforeClose = c.rewardBeforeClose;
        Start(s);
        int complete = 0, fail = 0;
        ads->ShowReward([&] { ++complete; }, [&] { ++fail; }, "reward win x5");
        // Sound and flag change inside the ShowReward call, before a single frame has run.
        EXPECT_TRUE(Muted());
        EXPECT_TRUE(backFromAd());
        Frames(c.watchedFrames);
        ASSERT_TRUE(Showing());
        Close();
        EXPECT_FALSE(Muted());
        Frames(22);  // 0.4 s after the close
        EXPECT_EQ(complete, 0);
        EXPECT_TRUE(backFromAd());
        // Now 2 + 22 + 12 = 36 frames, or 0.6 s, after the close: past the half second, so the
        // callback has run.
        Frames(12);
        EXPECT_EQ(complete, 1) << c.rewardBeforeClose << " " << c.watchedFrames;
        // Two more seconds show that nothing pays a second time and that the flag has come down.
        Frames(120);
        EXPECT_EQ(complete, 1);
        EXPECT_EQ(fail, 0);
        EXPECT_FALSE(backFromAd());
        // The network's own reward is logged just for the 90-frame cases, yet complete ran in all
        // four: the payout hangs on the close, not on the reward.
        EXPECT_EQ(engine::Log::Count("Rewarded ad rewarded the user. Type: coins, amount: 5."),
                  c.watchedFrames > 60 ? 1u : 0u);
    }
}

TEST_F(AdFacade, ARewardedAdThatCannotShowCallsFailAndClearsUp) {
    struct Case {
        const char* name;
        double fill;
        bool failToShow;
        // True when fail has already run as ShowReward returns. With nothing loaded the facade
        // knows at once; an ad that fails to open reports it in a later frame.
        bool failInsideTheCall;
    };
    for (const Case c :
         {Case{"not loaded", 0.0, false, true}, Case{"fails to open", 1.0, true, false}}) {
        LocalAdSettings s = Quick();
        s.fillRate = c.fill;
        s.failToShow = c.failToShow;
        Start(s);
        int complete = 0, fail = 0;
        ads->ShowReward([&] { ++complete; }, [&] { ++fail; }, "");
        EXPECT_EQ(fail, c.failInsideTheCall ? 1 : 0) << c.name;
        // Long enough for a late failure to arrive, and for a second call of fail to show up if
        // there were one.
        Frames(90);
        EXPECT_EQ(fail, 1) << c.name;
        EXPECT_EQ(complete, 0) << c.name;
        EXPECT_FALSE(Muted()) << c.name;
        EXPECT_FALSE(backFromAd()) << c.name;
        EXPECT_FALSE(Showing()) << c.name;
    }
}

TEST_F(AdFacade, EveryInterstitialPathEndsWithSoundOnAndTheFlagDown) {
    struct Case {
        const char* name;
        double fill;
        bool failToShow;
        bool shows;
    };
    for (const Case c :
         {Case{"not ready", 0.0, false, false}, Case{"fails to open", 1.0, true, false},
          Case{"closed", 1.0, false, true}}) {
        LocalAdSettings s = Quick();
        s.fillRate = c.fill;
        s.failToShow = c.failToShow;
        Start(s);
        int action = 0;
        ads->ShowInter("back idle", [&] { ++action; });
        Frames(40);
        EXPECT_EQ(Showing(), c.shows) << c.name;
        if (c.shows) {
            EXPECT_TRUE(Muted());
            EXPECT_EQ(action, 0);
            Close();
        }
        Frames(5);
        // The action belongs to the close of an ad that was shown. When the ad is not ready or
        // fails to open it does not run, so callers can't rely on it to carry on the game.
        EXPECT_EQ(action, c.shows ? 1 : 0) << c.name;
        EXPECT_FALSE(Muted()) << c.name;
        EXPECT_FALSE(backFromAd()) << c.name;
        EXPECT_EQ(engine::Log::Count("Interstitial ad is not ready yet."), c.fill == 0 ? 1u : 0u);
    }
}

TEST_F(AdFacade, AnInterstitialThatFailedToLoadStaysNotReadyForTheRun) {
    LocalAdSettings s = Quick();
    s.failToLoad = true;
    Start(s);
    for (int i = 0; i < 3; ++i) {
        ads->ShowInter("popup unlock weight", nullptr);
        // Two seconds between the requests, far more than the 0.1 s a load takes, so a retry would
        // have had time to start and be logged.
        Frames(120);
    }
    EXPECT_EQ(engine::Log::Count("Interstitial ad is not ready yet."), 3u);
    EXPECT_EQ(engine::Log::Count("Loading the interstitial ad."), 0u);  // no retry
    EXPECT_EQ(Events("inter_ads"), 0u);
}

TEST_F(AdFacade, RemovedAdsLeaveOnlyTheRewardedAds) {
    // Set before Start, because the banner and the app-open ad are already decided during the
    // launch.
    PlayerPrefSave::SetRemoveAds(1);
    Start(Quick());
    EXPECT_FALSE(network->Display().banner);
    EXPECT_FALSE(ads->banner->_bannerView);
    EXPECT_EQ(Events("open_ads"), 0u);

    int action = 0;
    ads->ShowInter("back idle", [&] { ++action; });
    Frames(40);
    EXPECT_FALSE(Showing());
    // With ads removed the action is dropped along with the interstitial.
    EXPECT_EQ(action, 0);
    EXPECT_TRUE(backFromAd());  // left set: the app-open ad is off anyway
    EXPECT_EQ(Events("inter_ads"), 0u);

    int complete = 0;
    ads->ShowReward([&] { ++complete; }, nullptr, "");
    Frames(5);
    ASSERT_TRUE(Showing());
    Close();
    Frames(40);
    EXPECT_EQ(complete, 1);
}

TEST_F(AdFacade, TheAppOpenAdShowsOnlyWhileYoungerThanFourHours) {
    using std::chrono::minutes;
    // 240, 270 and 239 minutes: the limit itself, past it and just inside it. An ad of exactly
    // four hours is already too old, since the comparison is strict.
    for (const auto age : {minutes(4 * 60), minutes(4 * 60 + 30), minutes(4 * 60 - 1)}) {
        Start(Quick());
        ASSERT_TRUE(ads->openApp->ad);
        // Setting the load time back ages the ad without waiting; the facade measures its age
        // against the system clock.
        ads->openApp->loadTime = std::chrono::system_clock::now() - age;
        ads->openApp->ShowAdIfAvailable();
        Frames(3);
        EXPECT_EQ(Showing(), age < AdmobOpenApp::kMaxAge) << age.count();
        // The ad that greeted the launch is the first event, so a shown ad makes two and a refused
        // one leaves one.
        EXPECT_EQ(Events("open_ads"), age < AdmobOpenApp::kMaxAge ? 2u : 1u) << age.count();
    }
}

TEST_F(AdFacade, ComingBackFromAnotherAdOrFromAnAppOpenAdShowsNoAppOpenAd) {
    Start(Quick());
    // Back in front as an interstitial closes: the flag keeps the app-open ad away.
    ads->ShowInter("popup unlock weight", nullptr);
    Frames(3);
    ASSERT_TRUE(Showing());
    Close();
    Frames(5);
    EXPECT_FALSE(Showing());
    // The same after a rewarded ad.
    ads->ShowReward(nullptr, nullptr, "");
    Frames(3);
    Close();
    Frames(5);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Events("open_ads"), 1u);  // only the one at start-up

    // A real return to the game does show it, and a return while it is on
    // screen shows no second one.
    Frames(60);
    // The 60 frames before this carry the game past the half second after the rewarded ad's close,
    // when its flag comes down. Without them this return would still count as coming back from an
    // ad.
    engine::AppStateEvents::Report(engine::AppState::Background);
    engine::AppStateEvents::Report(engine::AppState::Foreground);
    Frames(3);
    EXPECT_TRUE(Showing());
    engine::AppStateEvents::Report(engine::AppState::Background);
    engine::AppStateEvents::Report(engine::AppState::Foreground);
    Frames(3);
    EXPECT_EQ(Events("open_ads"), 2u);
    // Two reported here, and one for each close of the interstitial and the rewarded ad.
    EXPECT_EQ(engine::Log::Count("App State is Foreground"), 4u);
}

// Lowest and highest framebuffer y (origin bottom-left) of an interface object.
glm::vec2 VerticalSpan(const std::string& path) {
    const auto found = engine::World::FindByPath(path);
    EXPECT_EQ(found.size(), 1u) << path;
    glm::vec3 corners[4];
    engine::RectOf(found.at(0))->WorldCorners(corners);
    // Taking the minimum and maximum makes the result independent of the order in which
    // WorldCorners fills the array.
    float lo = corners[0].y, hi = corners[0].y;
    for (const glm::vec3& c : corners) {
        lo = std::min(lo, c.y);
        hi = std::max(hi, c.y);
    }
    return {lo, hi};
}

TEST_F(AdFacade, TheBannerTakesItsStripFromTheLayoutInsteadOfCoveringTheButtons) {
    Start(Quick());
    ASSERT_TRUE(network->Display().banner);
    // Rectangles are read straight after this, so the layout has to be brought up to date first;
    // the same goes for the second call below.
    engine::EventSystem::LayoutAll();
    const glm::vec2 banner = VerticalSpan("AdBanner");
    const glm::vec2 button = VerticalSpan("btnStamina");
    EXPECT_NEAR(banner.x, 0.0f, 1.0f);  // along the bottom edge
    EXPECT_GT(banner.y, 100.0f);
    EXPECT_GE(button.x, banner.y);  // the buttons start above it

    // Without a banner the layout has the whole screen again.
    ads->HideBanner();
    Frames(1);
    engine::EventSystem::LayoutAll();
    // The button's lower edge drops by more than 100 pixels, in line with a banner whose top was
    // above 100.
    EXPECT_LT(VerticalSpan("btnStamina").x, button.x - 100.0f);
}

TEST_F(AdFacade, TheMuscleUpRewardButtonPaysFiveTimesOnlyAfterAnAd) {
    for (const double fill : {1.0, 0.0}) {
        LocalAdSettings s = Quick();
        s.fillRate = fill;
        Start(s);
        // Income would otherwise add to the money during the frames below and spoil the exact
        // comparison.
        StopIncome();
        auto* up = Find<UIMuscleUp>("UIMuscleUp");
        ASSERT_TRUE(up);
        up->popup->ShowPopup(false);
        up->reward = 480;
        const double before = PlayerPrefSave::GetMoney();
        up->ButtonReward();
        Frames(5);
        if (fill > 0) Close();
        Frames(60);
        // 480 x 5 = 2400. The 60 frames after the close cover the half second before the payout.
        EXPECT_EQ(PlayerPrefSave::GetMoney(), before + (fill > 0 ? 2400 : 0)) << fill;
        // The popup takes touches while it is open. Without an ad it stays open, so the player can
        // still choose; after the payout it is closed.
        EXPECT_EQ(up->popup->canvasGroup->blocksRaycasts, fill == 0) << fill;  // still open
        EXPECT_EQ(Events("reward_ads"), fill > 0 ? 1u : 0u);
    }
}

TEST_F(AdFacade,
       TheResultPopupPaysFiveTimesAfterItsAdOrSaysThereIsNoneAndItsDeclineAsksForAnInterstitial) {
    for (const double fill : {1.0, 0.0}) {
        LocalAdSettings s = Quick();
        s.fillRate = fill;
        Start(s);
        StopIncome();
        auto* result = Find<UIResult>("UIResult");
        ASSERT_TRUE(result);
        result->reward = 1000;
        const double before = PlayerPrefSave::GetMoney();
        result->BtnAds();
        Frames(5);
        if (fill > 0) Close();
        Frames(60);
        // 1000 x 5 = 5000 after the ad. Without one the money is unchanged and the notice tells
        // the player why.
        EXPECT_EQ(PlayerPrefSave::GetMoney(), before + (fill > 0 ? 5000 : 0)) << fill;
        EXPECT_EQ(NotiManager::instance->txtDes->text, fill > 0 ? "" : "Ad not available!");
        EXPECT_EQ(Events("reward_ads"), fill > 0 ? 1u : 0u);
    }
    // The decline pays plainly and asks for the "back idle" interstitial.
    Start(Quick());
    StopIncome();
    auto* result = Find<UIResult>("UIResult");
    result->reward = 1000;
    const double before = PlayerPrefSave::GetMoney();
    result->BtnNoThanks();
    Frames(3);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), before + 1000);
    EXPECT_TRUE(Showing());
    std::ifstream in(dir.path() / "analytics.jsonl");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Event name and position are searched as one string, so a "back idle" in some other event
    // would not pass.
    EXPECT_NE(
        all.find(
            R"("name":"inter_ads","params":[{"name":"position","type":"string","value":"back idle"}])"),
        std::string::npos);
}

TEST_F(AdFacade, QuittingFromTheSettingsShowsTheAppOpenAd) {
    Start(Quick());
    auto* setting = Find<UISetting>("UISetting");
    ASSERT_TRUE(setting);
    setting->QuitGame();
    Frames(3);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Events("open_ads"), 2u);  // the start's and this one
}

}  // namespace
