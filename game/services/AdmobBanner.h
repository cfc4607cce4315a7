#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"

// The banner along the bottom of the screen, loaded once after the ad
// network has started (unless ads are removed).
class AdmobBanner : public engine::Component {
public:
    // Scene settings: test id, production ids per platform.
    bool isTest = true;
    std::string _idtest = "ca-app-pub-3940256099942544/6300978111";
    std::string _adUnitIdAndroid;
    std::string _adUnitIdIos;
    std::string Ad_Unit;  // chosen on creation

    std::shared_ptr<engine::BannerView> _bannerView;

    void LoadAd();
    void CreateBannerView();
    void DestroyAd();

protected:
    void Awake() override;
};
