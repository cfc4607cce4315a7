#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdNetwork.h"

class AdmobOpenApp;
class AdmobBanner;
class AdmobInter;
class AdmobReward;

// The one door to advertising: the rest of the game asks here for an
// interstitial or a rewarded ad, and the four format components do the
// work. Its object outlives scene loads.
class AdmobManager : public engine::Component {
public:
    static inline engine::Ref<AdmobManager> instance;

    // Scene settings.
    AdmobOpenApp* openApp = nullptr;
    AdmobBanner* banner = nullptr;
    AdmobInter* inter = nullptr;
    AdmobReward* reward = nullptr;

    // `_action` runs at most once, after a shown interstitial closes.
    void ShowInter(const std::string& placement, std::function<void()> _action);
    // Exactly one of `complete` (0.5 s after a shown ad closes) and `fail`
    // (at once, when no ad can be shown or it fails to open) runs.
    void ShowReward(std::function<void()> complete, std::function<void()> fail,
                    const std::string& placement);
    void HideBanner();
    void DelayShowAppOpen();

    // Shared by the formats: sound off around a full-screen ad, and the flag
    // that keeps the app-open ad away while another full-screen ad is about.
    static void MuteForAd();
    static void UnmuteAfterAd();
    static void SetBackFromAd(bool value);

    // The request of interstitials and banners: both target the one keyword.
    static engine::AdRequest KeywordRequest();

protected:
    void Start() override;

private:
    void OnInitialized();
};
