/*
 * Plays the part of an ad network for loads, shows, clicks and closes. Each request is decided on
 * a worker thread, and its outcome comes back as a step posted to the MainThreadQueue, which
 * updates the shared Core and calls the game's handlers. Ad handles own the Core, while the Core
 * keeps only weak pointers to them, so a handle the game has dropped is no longer notified. A
 * full-screen ad is loaded, reserved by Show, marked as on screen by the opening step and released
 * by CloseFullScreen, with its reward sent before or after the close as the settings say.
 */
#include "engine/platform/LocalAdNetwork.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppState.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ServiceThread.h"
#include "engine/time/Time.h"

namespace engine {

// ---- settings ----------------------------------------------------------------

LocalAdSettings LocalAdSettings::Load(const std::filesystem::path& file) {
    LocalAdSettings s;
    std::ifstream in(file);
    if (!in) return s;
    // The `false` turns exceptions off: broken JSON gives a discarded value, which fails the
    // is_object test below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    // An absent key keeps the default and a wrong type fails the file, but a number out of range
    // is only clamped: a fill_rate of 1.5 becomes 1.0.
    const auto number = [&j](const char* key, double& out, double lo, double hi) {
        if (!j.contains(key)) return true;
        if (!j[key].is_number()) return false;
        out = std::clamp(j[key].get<double>(), lo, hi);
        return true;
    };
    const auto flag = [&j](const char* key, bool& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_boolean()) return false;
        out = j[key].get<bool>();
        return true;
    };
    bool ok = j.is_object();
    std::string order = "reward_first";
    if (ok && j.contains("reward_order")) {
        ok = j["reward_order"].is_string();
        if (ok) order = j["reward_order"].get<std::string>();
        ok = ok && (order == "reward_first" || order == "close_first");
    }
    // The chain stops at the first bad key, when `s` may already hold some values from the file.
    // That is why the failure path returns a fresh object instead of `s`.
    ok = ok && number("fill_rate", s.fillRate, 0.0, 1.0) &&
         number("latency_seconds", s.latencySeconds, 0.0, 60.0) &&
         number("close_after_seconds", s.closeAfterSeconds, 0.0, 60.0) &&
         number("reward_after_seconds", s.rewardAfterSeconds, 0.0, 60.0) &&
         flag("fail_to_load", s.failToLoad) && flag("fail_to_show", s.failToShow);
    if (!ok) {
        Log::Error("ads settings " + file.string() +
                   " are not valid JSON of the documented keys; using the defaults");
        return LocalAdSettings{};
    }
    s.rewardBeforeClose = order == "reward_first";
    return s;
}

// ---- main-thread state ---------------------------------------------------------

class LocalFullScreenAd;
class LocalBanner;

// Everything the notifications touch lives here, on the main thread; a
// notification still queued when the network goes away finds it closed.
struct LocalAdNetwork::Core : std::enable_shared_from_this<Core> {
    LocalAdSettings settings;
    bool open = true;
    // Shared by full-screen ads and banners. Ids start at 1 so that 0 can mean "nothing on screen"
    // in the two fields below.
    int nextId = 1;
    std::map<int, std::weak_ptr<LocalFullScreenAd>> ads;
    std::map<int, std::weak_ptr<LocalBanner>> banners;

    int bannerShown = 0;  // id of the banner on screen
    int fullScreenId = 0;
    // True from an accepted Show until its opened or failed step has run. It covers the gap in
    // which `fullScreenId` is still 0.
    bool showPending = false;
    AdFormat fullScreenFormat = AdFormat::Interstitial;
    double shownAt = 0;
    // Set once per shown ad, whichever order the reward and the close have; cleared when the next
    // ad opens.
    bool rewardEarned = false;
    int creatives = 0;

    std::mt19937 random;  // the worker thread's only
    // Runs the network's decisions; at the start of every frame, just
    // before them, the reward of a rewarded ad on screen may fall due.
    std::unique_ptr<ServiceThread> worker;
    void Tick();

    // `decide` runs on the worker thread `delay` seconds of real time from
    // now and returns what the main thread then does (or nothing).
    using MainStep = std::function<void(Core&)>;
    // Work takes two hops: `decide` on the worker, then the step it returns on the main thread.
    // Pass `decide` copies of what it needs, since the Core's other state belongs to the main
    // thread.
    void Schedule(double delay, std::function<MainStep(std::mt19937&)> decide) {
        std::weak_ptr<Core> weak = weak_from_this();
        std::mt19937* rng = &random;
        worker->Run(
            [weak, rng, decide = std::move(decide)] {
                MainStep step = decide(*rng);
                if (!step) return;
                MainThreadQueue::Post([weak, step = std::move(step)] {
                    // Both tests are needed: an ad handle can keep the Core alive after the
                    // network is gone, and then only `open` tells that the step must be dropped.
                    if (auto core = weak.lock(); core && core->open) step(*core);
                });
            },
            delay);
    }
    // A notification with nothing to decide, still delivered the way every
    // other one is: from the worker, through the queue.
    void Notify(MainStep step) {
        Schedule(0.0, [step = std::move(step)](std::mt19937&) { return step; });
    }
};

namespace {

constexpr std::int64_t kHouseAdMicros = 0;  // the game's own ads earn nothing
const AdReward kReward{"coins", 5};

std::string FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app open";
    }
    return "ad";
}

// Handlers are optional, and one the game has not set is skipped.
template <class F, class... Args>
void Fire(const F& handler, const Args&... args) {
    if (handler) handler(args...);
}

}  // namespace

// A handle for one showing. It shares ownership of the Core, so its methods still work after the
// network is destroyed; they then find `open` false.
class LocalFullScreenAd : public FullScreenAd {
public:
    LocalFullScreenAd(std::shared_ptr<LocalAdNetwork::Core> core, int id, AdFormat format,
                      std::string response)
        : core_(std::move(core)), id_(id), format_(format), response_(std::move(response)) {}

    AdFormat format() const override { return format_; }
    std::string responseInfo() const override { return response_; }
    // Tells only about this ad and the network. Show can still refuse when another ad holds the
    // screen.
    bool CanShowAd() const override { return !used_ && !destroyed_ && core_->open; }
    void Show() override;
    // Silences the handle, since AdOf no longer finds it. An ad already on screen stays there
    // until CloseFullScreen.
    void Destroy() override { destroyed_ = true; }
    bool destroyed() const { return destroyed_; }

private:
    std::shared_ptr<LocalAdNetwork::Core> core_;
    int id_;
    AdFormat format_;
    std::string response_;
    bool used_ = false;
    bool destroyed_ = false;
};

class LocalBanner : public BannerView {
public:
    LocalBanner(std::shared_ptr<LocalAdNetwork::Core> core, int id, std::string unit)
        : core_(std::move(core)), id_(id), unit_(std::move(unit)) {}

    void LoadAd(const AdRequest& request) override;
    void Destroy() override {
        destroyed_ = true;
        // Clears the screen only if this banner is the one shown, so destroying an older banner
        // leaves a newer one in place.
        if (core_->bannerShown == id_) core_->bannerShown = 0;
    }
    bool destroyed() const { return destroyed_; }

private:
    std::shared_ptr<LocalAdNetwork::Core> core_;
    int id_;
    std::string unit_;
    bool destroyed_ = false;
};

namespace {

// Steps carry an id and look the ad up when they run, because the game may have dropped or
// destroyed it since. The returned pointer keeps the ad alive while its handlers run, even if one
// of them drops the game's last reference.
std::shared_ptr<LocalFullScreenAd> AdOf(LocalAdNetwork::Core& core, int id) {
    auto it = core.ads.find(id);
    if (it == core.ads.end()) return nullptr;
    auto ad = it->second.lock();
    return ad && !ad->destroyed() ? ad : nullptr;
}

std::shared_ptr<LocalBanner> BannerOf(LocalAdNetwork::Core& core, int id) {
    auto it = core.banners.find(id);
    if (it == core.banners.end()) return nullptr;
    auto banner = it->second.lock();
    return banner && !banner->destroyed() ? banner : nullptr;
}

// Worker side: whether a load comes back with an ad, and why not.
std::optional<std::string> LoadError(const LocalAdSettings& s, bool online, std::mt19937& random) {
    if (!online) return "Network error: no connection.";
    if (s.failToLoad) return "Internal error: ads.json sets fail_to_load.";
    // The draw is in [0, 1), so a fill rate of 1 accepts every draw and 0 accepts none. At 0.3, a
    // draw of 0.29 loads and 0.3 does not.
    if (std::uniform_real_distribution<double>(0.0, 1.0)(random) >= s.fillRate) return "No fill.";
    return std::nullopt;
}

bool Online() {
    return Reachability::Current() != NetworkReachability::NotReachable;
}

}  // namespace

// Marks the reward as earned once the ad has been up long enough. With the reward first it is also
// sent from here; otherwise CloseFullScreen reads the mark. The 1e-9 forgives rounding in the time
// difference: 4.9999999999 s counts as 5.
void LocalAdNetwork::Core::Tick() {
    if (fullScreenId && fullScreenFormat == AdFormat::Rewarded && !rewardEarned &&
        Time::realtimeSinceStartup - shownAt + 1e-9 >= settings.rewardAfterSeconds) {
        rewardEarned = true;
        if (settings.rewardBeforeClose) {
            const int id = fullScreenId;
            Notify([id](Core& c) {
                if (auto ad = AdOf(c, id)) Fire(ad->OnUserEarnedReward, kReward);
            });
        }
    }
}

void LocalFullScreenAd::Show() {
    LocalAdNetwork::Core& core = *core_;
    // Once the network is destroyed there is no worker left to schedule on, so this test must stay
    // ahead of Schedule.
    if (!core.open) return;
    std::optional<std::string> refusal;
    if (used_ || destroyed_)
        refusal = "The ad has already been shown.";
    else if (core.fullScreenId != 0 || core.showPending)
        refusal = "Another full-screen ad is on screen.";
    // Each Show on an open network uses the ad up, a refused or failed one included.
    used_ = true;
    // Reserved at once, not in the opening step, so that a second ad's Show in the same frame is
    // refused.
    if (!refusal) core.showPending = true;
    const int id = id_;
    const AdFormat format = format_;
    const bool fail = core.settings.failToShow;
    using Core = LocalAdNetwork::Core;
    core.Schedule(0.0, [id, format, fail, refusal](std::mt19937&) {
        if (refusal || fail) {
            const std::string error =
                refusal ? *refusal : "Internal error: ads.json sets fail_to_show.";
            // Only the call that made the reservation may release it. A refused Show must leave
            // the flag of the other ad alone.
            const bool pending = !refusal;
            return Core::MainStep([id, error, pending](Core& c) {
                if (pending) c.showPending = false;
                if (auto ad = AdOf(c, id)) Fire(ad->OnAdFullScreenContentFailed, AdError{error});
            });
        }
        // The ad covers the game: on a phone the game goes to the background.
        AppStateEvents::Report(AppState::Background);
        // The screen state changes on the main thread, and the close and reward times count from
        // this step, not from the call to Show. The ad takes the screen even if its handle is gone
        // by now; only the notifications are skipped.
        return Core::MainStep([id, format](Core& c) {
            c.showPending = false;
            c.fullScreenId = id;
            c.fullScreenFormat = format;
            c.shownAt = Time::realtimeSinceStartup;
            c.rewardEarned = false;
            c.creatives += 1;
            if (auto ad = AdOf(c, id)) {
                Fire(ad->OnAdFullScreenContentOpened);
                Fire(ad->OnAdImpressionRecorded);
                Fire(ad->OnAdPaid, AdValue{kHouseAdMicros, "USD"});
            }
        });
    });
}

void LocalBanner::LoadAd(const AdRequest&) {
    LocalAdNetwork::Core& core = *core_;
    if (!core.open) return;
    const int id = id_;
    // Connection and settings are taken at the time of the call, so a connection lost during the
    // latency does not change the answer.
    const bool online = Online();
    const LocalAdSettings settings = core.settings;
    const std::string unit = unit_;
    using Core = LocalAdNetwork::Core;
    core.Schedule(settings.latencySeconds, [id, online, settings, unit](std::mt19937& random) {
        const std::optional<std::string> error = LoadError(settings, online, random);
        return Core::MainStep([id, error, unit](Core& c) {
            auto banner = BannerOf(c, id);
            // A banner destroyed while its load was under way must not appear on screen.
            if (!banner) return;
            if (error) {
                Fire(banner->OnBannerAdLoadFailed, AdError{*error});
                return;
            }
            // One banner shows at a time: the latest to load replaces the one before. A failed
            // load leaves the current one up.
            c.bannerShown = id;
            Fire(banner->OnBannerAdLoaded, "local house banner for " + unit);
            Fire(banner->OnAdImpressionRecorded);
            Fire(banner->OnAdPaid, AdValue{kHouseAdMicros, "USD"});
        });
    });
}

// ---- the network ----------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(LocalAdSettings settings, std::uint32_t seed)
    : core_(std::make_shared<Core>()) {
    core_->settings = settings;
    core_->random.seed(seed);
    // A raw pointer, because the Core owns the worker and a shared one would form a cycle that
    // keeps both alive. Settings and seed are set before the worker exists, so it never sees them
    // half done.
    Core* core = core_.get();
    core_->worker = std::make_unique<ServiceThread>([core] { core->Tick(); });
}

LocalAdNetwork::~LocalAdNetwork() {
    // Closed first, so that steps already in the queue do nothing. The worker then ends while
    // `core_` still holds the generator its tasks point to.
    core_->open = false;
    core_->worker.reset();  // joins the thread
}

void LocalAdNetwork::Initialize(std::function<void()> onComplete) {
    core_->Notify([onComplete](Core&) { Fire(onComplete); });
}

// Answers through `onLoaded` with either an ad or an error, never within the call itself. The ad
// is created in the main-thread step because the id counter and the map belong to that thread.
void LocalAdNetwork::Load(AdFormat format, const std::string& adUnit, const AdRequest&,
                          LoadCallback onLoaded) {
    const bool online = Online();
    const LocalAdSettings settings = core_->settings;
    core_->Schedule(settings.latencySeconds, [format, adUnit, online, settings,
                                              onLoaded](std::mt19937& random) {
        const std::optional<std::string> error = LoadError(settings, online, random);
        return Core::MainStep([format, adUnit, error, onLoaded](Core& c) {
            if (!onLoaded) return;
            if (error) {
                onLoaded(nullptr, AdError{*error});
                return;
            }
            const int id = c.nextId++;
            auto ad = std::make_shared<LocalFullScreenAd>(
                c.shared_from_this(), id, format,
                "local house " + FormatName(format) + " for " + adUnit);
            // The map holds a weak pointer, so the ad lives on only if `onLoaded` keeps its copy.
            c.ads[id] = ad;
            onLoaded(ad, std::nullopt);
        });
    });
}

// The banner is returned at once but shows nothing until a LoadAd on it succeeds.
std::shared_ptr<BannerView> LocalAdNetwork::CreateBanner(const std::string& adUnit) {
    const int id = core_->nextId++;
    auto banner = std::make_shared<LocalBanner>(core_, id, adUnit);
    core_->banners[id] = banner;
    return banner;
}

// Without a full-screen ad the related fields keep their defaults. The close delay is only passed
// on: CloseFullScreen does not check it, so the caller decides when to offer the button.
LocalAdDisplay LocalAdNetwork::Display() {
    const Core& c = *core_;
    LocalAdDisplay d;
    d.banner = c.bannerShown != 0;
    if (c.fullScreenId) {
        d.fullScreen = c.fullScreenFormat;
        d.creative = c.creatives;
        d.shownSeconds = Time::realtimeSinceStartup - c.shownAt;
        d.closeAfterSeconds = c.settings.closeAfterSeconds;
        d.rewardAfterSeconds = c.settings.rewardAfterSeconds;
    }
    return d;
}

bool LocalAdNetwork::CloseFullScreen() {
    Core& c = *core_;
    if (!c.fullScreenId) return false;
    const int id = c.fullScreenId;
    // Read now, because the next ad to open resets `rewardEarned`. With a reward due after 5 s,
    // closing at 3 s gives none, while closing at 6 s in close_first order sends it right after
    // the close.
    const bool rewardAfterClose = c.rewardEarned && !c.settings.rewardBeforeClose;
    // Cleared at once, so a second call returns false and another ad may be shown before the close
    // is reported.
    c.fullScreenId = 0;
    c.Schedule(0.0, [id, rewardAfterClose](std::mt19937&) {
        // Back in front first: on a phone the game resumes before the ad's
        // close is reported.
        AppStateEvents::Report(AppState::Foreground);
        return Core::MainStep([id, rewardAfterClose](Core& core) {
            auto ad = AdOf(core, id);
            if (!ad) return;
            Fire(ad->OnAdFullScreenContentClosed);
            if (rewardAfterClose) Fire(ad->OnUserEarnedReward, kReward);
        });
    });
    return true;
}

void LocalAdNetwork::ClickFullScreen() {
    const int id = core_->fullScreenId;
    if (!id) return;
    core_->Notify([id](Core& c) {
        if (auto ad = AdOf(c, id)) Fire(ad->OnAdClicked);
    });
}

void LocalAdNetwork::ClickBanner() {
    // The id is copied now: the click goes to the banner that was on screen when it was touched,
    // even if another replaces it before the step runs.
    const int id = core_->bannerShown;
    if (!id) return;
    core_->Notify([id](Core& c) {
        if (auto banner = BannerOf(c, id)) Fire(banner->OnAdClicked);
    });
}

}  // namespace engine
