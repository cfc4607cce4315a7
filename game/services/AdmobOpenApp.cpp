#include "game/services/AdmobOpenApp.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Services.h"
#include "game/core/PlayerPrefSave.h"
#include "game/services/AdText.h"
#include "game/services/AnalyticManager.h"

using engine::Log;

void AdmobOpenApp::Awake() {
    Ad_Unit = isTest ? _idtest : AD_UNIT_ID_Android;
}

void AdmobOpenApp::Start() {
    // Through a Ref: a world torn down without its hooks (tests) leaves a
    // listener that does nothing rather than one that reaches freed memory.
    engine::Ref<AdmobOpenApp> self(this);
    appStateListener_ = engine::AppStateEvents::Listener::From([self](engine::AppState state) {
        if (self) self->OnAppStateChanged(state);
    });
    engine::AppStateEvents::Subscribe(appStateListener_);
    LoadAd();
}

void AdmobOpenApp::OnDestroy() {
    engine::AppStateEvents::Unsubscribe(appStateListener_);
}

bool AdmobOpenApp::IsAdAvailable() const {
    return ad && std::chrono::system_clock::now() - loadTime < kMaxAge;
}

void AdmobOpenApp::LoadAd() {
    engine::AdNetwork* network = engine::Services::Ads();
    if (!network) return;
    engine::Ref<AdmobOpenApp> self(this);
    network->Load(
        engine::AdFormat::AppOpen, Ad_Unit, engine::AdRequest{},
        [self](std::shared_ptr<engine::FullScreenAd> loaded, std::optional<engine::AdError> error) {
            if (!self) return;
            if (error || !loaded) {
                Log::Debug(adtext::Fill("Failed to load the ad. (reason: {0})",
                                        {error ? error->message : "no ad"}));
                return;
            }
            self->ad = loaded;
            self->loadTime = std::chrono::system_clock::now();
        });
}

void AdmobOpenApp::ShowAdIfAvailable() {
    // Only an available ad, once, never for a player who removed ads.
    if (!IsAdAvailable() || isShowingAd || PlayerPrefSave::GetRemoveAds() != 0 || backFromAd)
        return;
    // Follow the ad's life on screen.
    engine::Ref<AdmobOpenApp> self(this);
    ad->OnAdFullScreenContentOpened = [self] {
        Log::Debug("Displayed app open ad");
        if (self) self->isShowingAd = true;
    };
    ad->OnAdFullScreenContentClosed = [self] {
        Log::Debug("Closed app open ad");
        if (!self) return;
        self->ad.reset();
        self->isShowingAd = false;
        self->LoadAd();
    };
    ad->OnAdFullScreenContentFailed = [self](const engine::AdError& error) {
        Log::Debug(adtext::Fill("Failed to present the ad (reason: {0})", {error.message}));
        if (!self) return;
        self->ad.reset();
        self->LoadAd();
    };
    ad->OnAdImpressionRecorded = [] { Log::Debug("Recorded ad impression"); };
    ad->OnAdPaid = [](const engine::AdValue& value) {
        // The line has no closing parenthesis, and is kept as the game has always written it.
        Log::Debug(adtext::Fill("Received paid event. (currency: {0}, value: {1}",
                                {value.currencyCode, std::to_string(value.valueMicros)}));
    };
    // Show it and count it.
    ad->Show();
    AnalyticManager::LogEventAdsOpen();
}

void AdmobOpenApp::OnAppStateChanged(engine::AppState state) {
    Log::Debug(std::string("App State is ") + engine::NameOf(state));
    if (state == engine::AppState::Foreground) ShowAdIfAvailable();
}
