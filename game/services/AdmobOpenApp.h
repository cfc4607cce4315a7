#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AppState.h"

// The app-open ad: offered 3 s after the ad network starts, whenever the
// game comes back to the foreground, and on quitting. An ad older than four
// hours is not shown.
class AdmobOpenApp : public engine::Component {
public:
    bool isTest = true;
    std::string _idtest = "ca-app-pub-3940256099942544/9257395921";
    std::string AD_UNIT_ID_Android;
    std::string AD_UNIT_ID_IOS;
    std::string Ad_Unit;  // chosen on creation

    std::shared_ptr<engine::FullScreenAd> ad;
    bool isShowingAd = false;
    std::chrono::system_clock::time_point loadTime;
    // Set while an interstitial or rewarded ad is asked for, shown or has
    // just closed: coming back from one of those is no moment for another.
    bool backFromAd = false;

    static constexpr std::chrono::hours kMaxAge{4};

    bool IsAdAvailable() const;
    void LoadAd();
    void ShowAdIfAvailable();
    void OnAppStateChanged(engine::AppState state);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::AppStateEvents::Listener appStateListener_;
};
