/*
 * Creates, loads and destroys the banner ad. LoadAd creates the view on first use and asks it for
 * an ad; CreateBannerView attaches handlers that only write to the log. DestroyAd drops the view,
 * so a later LoadAd builds a new one. Awake has to run first, as it picks the unit id the view is
 * created with.
 */
#include "game/services/AdmobBanner.h"

#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "game/services/AdText.h"
#include "game/services/AdmobManager.h"

using engine::Log;

void AdmobBanner::Awake() {
    Ad_Unit = isTest ? _idtest : _adUnitIdAndroid;
}

void AdmobBanner::LoadAd() {
    if (!_bannerView) CreateBannerView();
    if (!_bannerView) return;  // no ad network in this build
    Log::Debug("Loading banner ad.");
    _bannerView->LoadAd(AdmobManager::KeywordRequest());
}

void AdmobBanner::CreateBannerView() {
    Log::Debug("Creating banner view");
    // One view is held at a time, so the old one is destroyed before its pointer is overwritten.
    if (_bannerView) DestroyAd();
    engine::AdNetwork* network = engine::Services::Ads();
    if (!network) return;
    _bannerView = network->CreateBanner(Ad_Unit);
    engine::BannerView& view = *_bannerView;
    // The handlers capture nothing, so they do not depend on this component being alive.
    view.OnBannerAdLoaded = [](const std::string& response) {
        Log::Debug("Banner view loaded an ad with response : " + response);
    };
    view.OnBannerAdLoadFailed = [](const engine::AdError& error) {
        Log::Error("Banner view failed to load an ad with error : " + error.message);
    };
    view.OnAdPaid = [](const engine::AdValue& value) {
        Log::Debug(adtext::Fill("Banner view paid {0} {1}.",
                                {std::to_string(value.valueMicros), value.currencyCode}));
    };
    view.OnAdImpressionRecorded = [] { Log::Debug("Banner view recorded an impression."); };
    view.OnAdClicked = [] { Log::Debug("Banner view was clicked."); };
    view.OnAdFullScreenContentOpened = [] {
        Log::Debug("Banner view full screen content opened.");
    };
    view.OnAdFullScreenContentClosed = [] {
        Log::Debug("Banner view full screen content closed.");
    };
}

void AdmobBanner::DestroyAd() {
    // Without a view there is nothing to do, so hiding the banner twice or before it was loaded
    // has no effect.
    if (!_bannerView) return;
    Log::Debug("Destroying banner ad.");
    _bannerView->Destroy();
    _bannerView.reset();
}
