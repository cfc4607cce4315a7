#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"

// Interstitials at fixed moments of play. One is loaded at start-up and
// after every close or failed opening; a failed load leaves none until the
// next run.
class AdmobInter : public engine::Component {
public:
    bool isTest = true;
    std::string _idtest = "ca-app-pub-3940256099942544/1033173712";
    std::string _adUnitIdAndroid;
    std::string _adUnitIdIos;
    std::string Ad_Unit;  // chosen on creation

    std::shared_ptr<engine::FullScreenAd> interstitialAd;
    std::function<void()> actionClose;

    void LoadInterstitialAd();
    void ShowAd(const std::string& placement, std::function<void()> _action);

protected:
    void Awake() override;
    void Start() override;

private:
    void RegisterEventHandlers(engine::FullScreenAd& ad);
};
