// The local services' worker threads: what they decide and hand to the main
// thread, in which order and on which thread. Run under ThreadSanitizer with
// --gtest_filter='ServiceThreads.*:AdFacade.*'.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppState.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalPushMessaging.h"
#include "engine/platform/LocalRemoteConfig.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Time.h"
#include "tests/prefs_test_dir.h"

using engine::AdFormat;
using engine::LocalAdNetwork;
using engine::LocalAdSettings;

namespace {

// Fixture for the local services. Their workers hand results to the main thread, where stepping
// the world delivers them, so a test calls a service, runs frames and then looks at what arrived.
// The state behind World, the queue, the app events and reachability is shared by the whole
// process and is therefore cleared both before and after each test.
class ServiceThreads : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Also called between the cases of a loop. It drops queued tasks and app state listeners that
    // could refer to objects of the previous case, and puts the connection back online after a
    // case that forced it off.
    static void Clear() {
        engine::World::Reset();
        engine::MainThreadQueue::Clear();
        engine::AppStateEvents::Reset();
        engine::Reachability::Force(true);
        engine::Log::ClearCapture();
    }

    // A fixed step, so that frame counts translate into service time: 6 frames are 0.1 s.
    static void Frame() { engine::World::Step(1.0f / 60.0f); }
    // Frames until `done` holds. Every local service answers in the frame
    // its task falls due, so no real time has to pass.
    template <class F>
    static bool FramesUntil(F done, int limit = 600) {
        // Gives up after 600 frames, ten seconds of game time. The condition is asked once more
        // after the loop, so success on the very last frame still counts.
        for (int i = 0; i < limit && !done(); ++i) Frame();
        return done();
    }

    // Short timings that the frame counts below depend on: an ad loads after 6 frames, can be
    // closed after 30 and earns its reward after 60. Changing one means checking the loops of 40
    // and 70 frames.
    static LocalAdSettings Quick() {
        LocalAdSettings s;
        s.latencySeconds = 0.1;
        s.closeAfterSeconds = 0.5;
        s.rewardAfterSeconds = 1.0;
        return s;
    }

    // Every notification of a full-screen ad and of the app state, as it
    // arrives, with a check that it arrives on this (the main) thread.
    struct Recorder {
        std::vector<std::string> seen;
        // Taken when the recorder is constructed, so it has to be created on the test's own
        // thread.
        std::thread::id main = std::this_thread::get_id();
        bool offMain = false;
        void Note(const std::string& what) {
            // Only ever set, never cleared, so a single call from another thread is still visible
            // at the end of the test.
            if (std::this_thread::get_id() != main) offMain = true;
            seen.push_back(what);
        }
        void OnAppState(engine::AppState state) { Note(engine::NameOf(state)); }
        // Called between load and show, so that the first notification is not missed. The
        // callbacks keep a pointer to this recorder, which must stay in place for as long as the
        // ad may report.
        void Watch(engine::FullScreenAd& ad) {
            ad.OnAdFullScreenContentOpened = [this] { Note("opened"); };
            ad.OnAdImpressionRecorded = [this] { Note("impression"); };
            ad.OnAdPaid = [this](const engine::AdValue&) { Note("paid"); };
            ad.OnAdClicked = [this] { Note("clicked"); };
            ad.OnUserEarnedReward = [this](const engine::AdReward&) { Note("reward"); };
            ad.OnAdFullScreenContentClosed = [this] { Note("closed"); };
            ad.OnAdFullScreenContentFailed = [this](const engine::AdError& e) {
                // The message becomes part of the entry, so one string comparison checks both the
                // failure and its reason.
                Note("failed: " + e.message);
            };
        }
    };

    // Loads and runs frames until the ad arrives. The error is ignored, so a failed load shows
    // only as a null result after the full 600 frames.
    static std::shared_ptr<engine::FullScreenAd> Loaded(LocalAdNetwork& network, AdFormat format) {
        std::shared_ptr<engine::FullScreenAd> ad;
        network.Load(format, "unit", {}, [&ad](auto loaded, auto) { ad = loaded; });
        FramesUntil([&] { return ad != nullptr; });
        return ad;
    }
};

TEST_F(ServiceThreads, AnAdLoadAnswersOnTheMainThreadOnceItsLatencyHasPassed) {
    LocalAdSettings s = Quick();
    s.latencySeconds = 0.5;
    LocalAdNetwork network(s, 7);
    // Stays negative if no answer comes, which fails the lower bound below.
    double answeredAt = -1;
    bool onMain = false;
    const auto main = std::this_thread::get_id();
    network.Load(AdFormat::Interstitial, "unit", {}, [&](auto ad, auto error) {
        answeredAt = engine::Time::realtimeSinceStartup;
        onMain = std::this_thread::get_id() == main && ad && !error;
    });
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(onMain);
    // The small allowance covers rounding, as sixtieths of a second do not add up to exactly one
    // half.
    EXPECT_GE(answeredAt, 0.5 - 1e-6);
    EXPECT_LT(answeredAt, 0.5 + 1.5 / 60.0);
}

// The app goes to the background before the ad reports itself opened and returns to the foreground
// before it reports closed. The reward falls on either side of the closing, as the setting says,
// and an interstitial has none.
TEST_F(ServiceThreads, AFullScreenAdReportsItsLifeInTheOrderOfAPhone) {
    struct Case {
        AdFormat format;
        bool rewardBeforeClose;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {AdFormat::Interstitial,
         true,
         {"Background", "opened", "impression", "paid", "Foreground", "closed"}},
        {AdFormat::Rewarded,
         true,
         {"Background", "opened", "impression", "paid", "reward", "Foreground", "closed"}},
        {AdFormat::Rewarded,
         false,
         {"Background", "opened", "impression", "paid", "Foreground", "closed", "reward"}},
    };
    for (const Case& c : cases) {
        // The recorder belongs to one pass of the loop, so its subscription has to go before the
        // next case raises app state events.
        Clear();
        LocalAdSettings s = Quick();
        s.rewardBeforeClose = c.rewardBeforeClose;
        LocalAdNetwork network(s, 1);
        Recorder r;
        engine::AppStateEvents::Subscribe(
            engine::AppStateEvents::Listener::Of(&r, &Recorder::OnAppState));
        auto ad = Loaded(network, c.format);
        ASSERT_TRUE(ad);
        r.Watch(*ad);
        ad->Show();
        // Refused from the moment of the call, before a frame has put the ad on screen.
        EXPECT_FALSE(ad->CanShowAd());
        ASSERT_TRUE(FramesUntil([&] { return network.Display().fullScreen.has_value(); }));
        // Watched to the end, then closed.
        for (int i = 0; i < 70; ++i) Frame();
        // 70 frames are about 1.17 s, past both the 0.5 s until closing is allowed and the 1.0 s
        // for the reward.
        ASSERT_TRUE(network.CloseFullScreen());
        EXPECT_FALSE(network.Display().fullScreen);
        // The display is empty at once, but the closing notifications still need frames to be
        // delivered.
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(r.seen, c.expected) << static_cast<int>(c.format) << c.rewardBeforeClose;
        EXPECT_FALSE(r.offMain);
    }
}

// Closes at about 0.67 s, between the close button at 0.5 s and the reward at 1.0 s. The recorder
// is not subscribed to the app state here, so the list holds the ad's own events only.
TEST_F(ServiceThreads, ARewardedAdClosedEarlyReportsNoReward) {
    LocalAdNetwork network(Quick(), 1);
    Recorder r;
    auto ad = Loaded(network, AdFormat::Rewarded);
    ASSERT_TRUE(ad);
    r.Watch(*ad);
    ad->Show();
    ASSERT_TRUE(FramesUntil([&] { return network.Display().fullScreen.has_value(); }));
    for (int i = 0; i < 40; ++i) Frame();  // the close button is there, the reward not yet
    network.ClickFullScreen();
    network.CloseFullScreen();
    // Runs well past the one second mark, to show that the reward is dropped and not merely late.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(r.seen,
              (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed"}));
}

TEST_F(ServiceThreads, ShowsFailAsSetAndAnAdShowsOnlyOnce) {
    LocalAdSettings s = Quick();
    s.failToShow = true;
    LocalAdNetwork failing(s, 1);
    Recorder r;
    engine::AppStateEvents::Subscribe(
        engine::AppStateEvents::Listener::Of(&r, &Recorder::OnAppState));
    auto ad = Loaded(failing, AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    r.Watch(*ad);
    ad->Show();
    for (int i = 0; i < 5; ++i) Frame();
    // Exactly one entry: the recorder also listens to the app state, so this shows that a failed
    // show does not send the app to the background. Fatal because the next line reads the first
    // entry.
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_NE(r.seen[0].find("failed: "), std::string::npos);
    EXPECT_FALSE(failing.Display().fullScreen);

    LocalAdNetwork network(Quick(), 1);
    auto first = Loaded(network, AdFormat::Rewarded);
    auto second = Loaded(network, AdFormat::Interstitial);
    Recorder once, other;
    once.Watch(*first);
    other.Watch(*second);
    // No frame runs between the three calls, so the second and third are refused on the strength
    // of the first call alone.
    first->Show();
    first->Show();   // the same ad again
    second->Show();  // while another covers the screen
    for (int i = 0; i < 5; ++i) Frame();
    // The repeated call adds its failure after the events of the showing that succeeded, and does
    // not disturb them.
    EXPECT_EQ(once.seen, (std::vector<std::string>{"opened", "impression", "paid",
                                                   "failed: The ad has already been shown."}));
    EXPECT_EQ(other.seen,
              (std::vector<std::string>{"failed: Another full-screen ad is on screen."}));
}

// Runs the same three causes through a rewarded ad and a banner, which must report the same
// message.
TEST_F(ServiceThreads, LoadsFailWithoutFillWhenSetToAndWhileOffline) {
    struct Case {
        const char* name;
        double fill;
        bool failToLoad;
        bool online;
        const char* error;
    };
    // Each row switches on a single cause and leaves the other two harmless, so the message
    // identifies which one was at work.
    const Case cases[] = {
        {"no fill", 0.0, false, true, "No fill."},
        {"fail_to_load", 1.0, true, true, "Internal error: ads.json sets fail_to_load."},
        {"offline", 1.0, false, false, "Network error: no connection."},
    };
    for (const Case& c : cases) {
        Clear();
        LocalAdSettings s = Quick();
        s.fillRate = c.fill;
        s.failToLoad = c.failToLoad;
        // Has to come after Clear, which forces the connection back on.
        engine::Reachability::Force(c.online);
        LocalAdNetwork network(s, 1);
        std::string error;
        bool answered = false;
        network.Load(AdFormat::Rewarded, "unit", {}, [&](auto ad, auto e) {
            answered = true;
            // Recorded only if there is an error and no ad, so an answer carrying both would leave
            // the text empty and fail.
            if (!ad && e) error = e->message;
        });
        std::string bannerError;
        auto banner = network.CreateBanner("unit");
        banner->OnBannerAdLoadFailed = [&](const engine::AdError& e) { bannerError = e.message; };
        banner->LoadAd({});
        // Over three times the 6 frames of latency, enough for both answers.
        for (int i = 0; i < 20; ++i) Frame();
        EXPECT_TRUE(answered) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(bannerError, c.error) << c.name;
        EXPECT_FALSE(network.Display().banner) << c.name;
    }
}

TEST_F(ServiceThreads, ABannerShowsOnceLoadedReportsClicksAndGoesWhenDestroyed) {
    LocalAdNetwork network(Quick(), 1);
    auto banner = network.CreateBanner("unit");
    std::vector<std::string> seen;
    banner->OnBannerAdLoaded = [&](const std::string&) { seen.push_back("loaded"); };
    banner->OnAdClicked = [&] { seen.push_back("clicked"); };
    banner->LoadAd({});
    // Asking for the ad does not show it; the banner appears only when the load has been answered.
    EXPECT_FALSE(network.Display().banner);
    ASSERT_TRUE(FramesUntil([&] { return network.Display().banner; }));
    network.ClickBanner();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "clicked"}));
    banner->Destroy();
    // Checked without a frame in between: destroying takes the banner off the display at once.
    EXPECT_FALSE(network.Display().banner);
}

// Two ways for a network to go while work is outstanding: from inside one of its own callbacks,
// and before its answer has been delivered. In neither case may a later answer arrive.
TEST_F(ServiceThreads, ANetworkGoneWithWorkInFlightDeliversNothing) {
    LocalAdSettings s = Quick();
    // No latency, so that both loads are answered together and the second is already waiting when
    // the first callback runs.
    s.latencySeconds = 0.0;
    auto network = std::make_unique<LocalAdNetwork>(s, 1);
    int answers = 0;
    // Both answers reach the queue together; the first one ends the network.
    for (int i = 0; i < 2; ++i)
        network->Load(AdFormat::Interstitial, "unit", {}, [&](auto, auto) {
            ++answers;
            // Destroys the network while its own answer is being delivered. The second answer must
            // then be dropped, which leaves the count at 1.
            network.reset();
        });
    auto pending = std::make_unique<LocalAdNetwork>(s, 1);
    bool late = false;
    pending->Load(AdFormat::Rewarded, "unit", {}, [&](auto, auto) { late = true; });
    pending.reset();  // gone before its worker ever ran the load
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(late);
}

// The message is handed in from a thread other than the main one, so a handler called directly by
// Deliver would be caught by the thread check.
TEST_F(ServiceThreads, PushIssuesOneTokenAndDeliversMessagesOnTheMainThread) {
    engine::LocalPushMessaging push;
    std::vector<std::string> tokens;
    std::vector<std::string> from;
    const auto main = std::this_thread::get_id();
    bool offMain = false;
    push.OnTokenReceived([&](const std::string& token) {
        // Accumulates, so a later call on the right thread does not hide an earlier one on the
        // wrong thread.
        offMain |= std::this_thread::get_id() != main;
        tokens.push_back(token);
    });
    push.OnMessageReceived([&](const engine::PushMessage& m) {
        offMain |= std::this_thread::get_id() != main;
        from.push_back(m.from);
    });
    std::thread server([&push] { push.Deliver({"trainer-news", {{"offer", "x2"}}}); });
    // Joined before the first frame, so the message has been handed over by the time the main
    // thread starts to look for it.
    server.join();
    ASSERT_TRUE(FramesUntil([&] { return !tokens.empty() && !from.empty(); }));
    EXPECT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].size(), 64u);
    EXPECT_EQ(from, std::vector<std::string>{"trainer-news"});
    EXPECT_FALSE(offMain);
}

// The answer depends on whether the folder can hold events: a real directory gives Available, a
// path that names a plain file gives UnavailablePermission.
TEST_F(ServiceThreads, AnalyticsAnswersItsDependencyCheckOnTheMainThread) {
    PrefsTestDir dir;
    struct Case {
        std::filesystem::path folder;
        engine::DependencyStatus expected;
    };
    // A data folder that is a file cannot hold the events.
    std::ofstream(dir.path() / "plain-file") << "x";
    const Case cases[] = {
        {dir.path(), engine::DependencyStatus::Available},
        {dir.path() / "plain-file", engine::DependencyStatus::UnavailablePermission},
    };
    for (const Case& c : cases) {
        engine::LocalAnalytics analytics(c.folder);
        // Empty until the callback runs, which lets the checks tell no answer yet from any
        // particular status.
        std::optional<engine::DependencyStatus> status;
        analytics.CheckAndFixDependenciesAsync([&](engine::DependencyStatus s) { status = s; });
        EXPECT_FALSE(status);  // never inside the call
        Frame();
        ASSERT_TRUE(status.has_value());  // but in the next frame
        EXPECT_EQ(*status, c.expected) << c.folder;
    }
}

}  // namespace
