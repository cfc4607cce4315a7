/*
 * Keeps one interstitial loaded ahead and shows it on request. An ad gets its handlers when it
 * arrives; ShowAd then mutes the game, stores the closing action and shows the ad. From there the
 * handlers take over: a close or a failed opening asks for the next ad, brings the sound back and
 * lowers the flag that holds app-open ads off.
 */
#include "game/services/AdmobInter.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Services.h"
#include "game/services/AdText.h"
#include "game/services/AdmobManager.h"
#include "game/services/AnalyticManager.h"

using engine::Log;

void AdmobInter::Awake() {
    // Chosen in Awake because Start already loads with it.
    Ad_Unit = isTest ? _idtest : _adUnitIdAndroid;
}

void AdmobInter::Start() {
    LoadInterstitialAd();
}

// Replaces the held ad. Until the answer arrives none is held, and ShowAd takes its not-ready
// path.
void AdmobInter::LoadInterstitialAd() {
    // Drop the previous ad.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    // Ask the network for a new one.
    Log::Debug("Loading the interstitial ad.");
    engine::AdNetwork* network = engine::Services::Ads();
    if (!network) return;
    engine::Ref<AdmobInter> self(this);
    // Keep it when it arrives.
    network->Load(
        engine::AdFormat::Interstitial, Ad_Unit, AdmobManager::KeywordRequest(),
        [self](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
            // The answer may come after this component is gone; the Ref then tests false and
            // nothing is touched.
            if (!self) return;
            // A null ad counts as a failure even without an error, and is logged as "no ad".
            if (error || !ad) {
                Log::Error("interstitial ad failed to load an ad with error : " +
                           (error ? error->message : std::string("no ad")));
                return;
            }
            Log::Debug("Interstitial ad loaded with response : " + ad->responseInfo());
            self->interstitialAd = ad;
            self->RegisterEventHandlers(*ad);
        });
}

void AdmobInter::ShowAd(const std::string& placement, std::function<void()> _action) {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        AdmobManager::MuteForAd();
        // Stored before Show, so the closing handler finds the action of this request.
        actionClose = std::move(_action);
        Log::Debug("Showing interstitial ad.");
        interstitialAd->Show();
        AnalyticManager::LogEventAdsInter(placement);
        return;
    }
    // No ad opens, so no handler will follow to lower the flag that ShowInter raised; it is done
    // here. The action is dropped without being run.
    AdmobManager::SetBackFromAd(false);
    AdmobManager::UnmuteAfterAd();
    Log::Error("Interstitial ad is not ready yet.");
}

void AdmobInter::RegisterEventHandlers(engine::FullScreenAd& ad) {
    engine::Ref<AdmobInter> self(this);
    ad.OnAdPaid = [](const engine::AdValue& value) {
        Log::Debug(adtext::Fill("Interstitial ad paid {0} {1}.",
                                {std::to_string(value.valueMicros), value.currencyCode}));
    };
    ad.OnAdImpressionRecorded = [] { Log::Debug("Interstitial ad recorded an impression."); };
    ad.OnAdClicked = [] { Log::Debug("Interstitial ad was clicked."); };
    ad.OnAdFullScreenContentOpened = [] {
        Log::Debug("Interstitial ad full screen content opened.");
    };
    ad.OnAdFullScreenContentClosed = [self] {
        Log::Debug("Interstitial ad full screen content closed.");
        if (!self) return;
        self->LoadInterstitialAd();
        // Runs while the game is still muted and app-open ads are still held off; both are undone
        // only after it returns.
        if (self->actionClose) self->actionClose();
        AdmobManager::UnmuteAfterAd();
        AdmobManager::SetBackFromAd(false);
    };
    ad.OnAdFullScreenContentFailed = [self](const engine::AdError& error) {
        Log::Error("Interstitial ad failed to open full screen content with error : " +
                   error.message);
        if (!self) return;
        // The same recovery as after a close, but actionClose is not run, since no ad was seen.
        self->LoadInterstitialAd();
        AdmobManager::UnmuteAfterAd();
        AdmobManager::SetBackFromAd(false);
    };
}
