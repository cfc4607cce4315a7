#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The advertising network as the game sees it, shaped like a mobile ad SDK:
// a banner view, and full-screen interstitial, rewarded and app-open ads that
// are loaded, shown once and then replaced. Every notification below runs on
// the main thread: an implementation hands them over through the
// MainThreadQueue, whatever thread they come from. Calls are main thread only.

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

struct AdError {
    std::string message;
};

// What an impression earned, in micro-units of the currency.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdRequest {
    std::vector<std::string> keywords;
};

// One loaded interstitial, rewarded or app-open ad. It can be shown once.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual AdFormat format() const = 0;
    // The network's description of the answer that carried this ad.
    virtual std::string responseInfo() const = 0;
    // False once shown or destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    // Drops the ad; no notification of it arrives afterwards.
    virtual void Destroy() = 0;

    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    // "Presented" for an app-open ad.
    std::function<void()> OnAdFullScreenContentOpened;
    // "Dismissed" for an app-open ad.
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    // Rewarded ads only: the player watched long enough.
    std::function<void(const AdReward&)> OnUserEarnedReward;
};

// A banner along the bottom of the screen, at the full screen width.
class BannerView {
public:
    virtual ~BannerView() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    // Takes the banner off the screen for good.
    virtual void Destroy() = 0;

    std::function<void(const std::string& responseInfo)> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(std::function<void()> onComplete) = 0;

    // Answers once with an ad or an error (never both).
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    virtual void Load(AdFormat format, const std::string& adUnit, const AdRequest& request,
                      LoadCallback onLoaded) = 0;

    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnit) = 0;
};

}  // namespace engine
