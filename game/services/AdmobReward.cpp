/*
 * Keeps one rewarded ad loaded ahead and reports the outcome through two callbacks. ShowRewardedAd
 * stores the callbacks and shows the ad. When it closes, complete runs half a second later through
 * DelayReward; when no ad is ready or it fails to open, fail runs instead. A close or a failed
 * opening also asks for the next ad.
 */
#include "game/services/AdmobReward.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Services.h"
#include "game/services/AdText.h"
#include "game/services/AdmobManager.h"
#include "game/services/AnalyticManager.h"

using engine::Log;

void AdmobReward::Awake() {
    // Chosen in Awake because Start already loads with it.
    Ad_Unit = isTest ? _idtest : _adUnitIdAndroid;
}

void AdmobReward::Start() {
    LoadRewardedAd();
}

void AdmobReward::LoadRewardedAd() {
    // From here until the answer arrives no ad is held, and a request to show one ends in fail.
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    Log::Debug("Loading the rewarded ad.");
    engine::AdNetwork* network = engine::Services::Ads();
    if (!network) return;
    engine::Ref<AdmobReward> self(this);
    network->Load(
        engine::AdFormat::Rewarded, Ad_Unit, engine::AdRequest{},
        [self](std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
            // The component may be gone by the time the network answers.
            if (!self) return;
            if (error || !ad) {
                Log::Error("Rewarded ad failed to load an ad with error : " +
                           (error ? error->message : std::string("no ad")));
                return;
            }
            Log::Debug("Rewarded ad loaded with response : " + ad->responseInfo());
            self->rewardedAd = ad;
            self->RegisterEventHandlers(*ad);
        });
}

void AdmobReward::ShowRewardedAd(std::function<void()> _complete, std::function<void()> _fail,
                                 const std::string& placement) {
    // Stored before Show, because the handlers read the callbacks from these fields.
    complete = std::move(_complete);
    fail = std::move(_fail);
    if (rewardedAd && rewardedAd->CanShowAd()) {
        AnalyticManager::LogEventAdsReward(placement);
        // Tells the closing handler that a DelayReward is due. That handler clears it, so a
        // repeated close event schedules no second one.
        isReceivedReward = true;
        AdmobManager::MuteForAd();
        rewardedAd->Show();
        return;
    }
    // No handler will follow, so this path does the whole clean-up itself. The flag is lowered
    // after fail has run.
    if (fail) fail();
    AdmobManager::UnmuteAfterAd();
    AdmobManager::SetBackFromAd(false);
}

void AdmobReward::DelayReward() {
    // The flag stays up through the half second and through complete, so returning to the
    // foreground from this ad does not open an app-open ad in between.
    if (complete) complete();
    AdmobManager::SetBackFromAd(false);
}

void AdmobReward::RegisterEventHandlers(engine::FullScreenAd& ad) {
    engine::Ref<AdmobReward> self(this);
    ad.OnUserEarnedReward = [](const engine::AdReward& reward) {
        char amount[32];
        // std::to_chars writes no terminating null, so the string is built only up to end.ptr: an
        // amount of 10 fills two characters.
        const auto end = std::to_chars(amount, amount + sizeof amount, reward.amount);
        Log::Debug(adtext::Fill("Rewarded ad rewarded the user. Type: {0}, amount: {1}.",
                                {reward.type, std::string(amount, end.ptr)}));
    };
    ad.OnAdPaid = [](const engine::AdValue& value) {
        Log::Debug(adtext::Fill("Rewarded ad paid {0} {1}.",
                                {std::to_string(value.valueMicros), value.currencyCode}));
    };
    ad.OnAdImpressionRecorded = [] { Log::Debug("Rewarded ad recorded an impression."); };
    ad.OnAdClicked = [] { Log::Debug("Rewarded ad was clicked."); };
    ad.OnAdFullScreenContentOpened = [] { Log::Debug("Rewarded ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        Log::Debug("Rewarded ad full screen content closed.");
        if (!self) return;
        if (self->isReceivedReward) {
            // The delayed call needs only the stored callback and not the ad, which LoadRewardedAd
            // replaces below.
            self->Invoke(&AdmobReward::DelayReward, 0.5f);
            self->isReceivedReward = false;
        }
        AdmobManager::UnmuteAfterAd();
        self->LoadRewardedAd();
    };
    ad.OnAdFullScreenContentFailed = [self](const engine::AdError& error) {
        Log::Error("Rewarded ad failed to open full screen content with error : " + error.message);
        if (!self) return;
        self->LoadRewardedAd();
        // Runs after the next ad has been asked for, and before the sound returns and the flag is
        // lowered.
        if (self->fail) self->fail();
        AdmobManager::UnmuteAfterAd();
        AdmobManager::SetBackFromAd(false);
    };
}
