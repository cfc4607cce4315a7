/*
 * Starts the ad network and passes the game's requests to the component for each ad format. Start
 * publishes the instance; once the network is ready, the banner is loaded and an app-open ad is
 * scheduled. ShowInter and ShowReward raise the flag that holds app-open ads off, and the format's
 * component lowers it when its ad is over or cannot be shown.
 */
#include "game/services/AdmobManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Services.h"
#include "game/core/PlayerPrefSave.h"
#include "game/presentation/AudioManager.h"
#include "game/services/AdmobBanner.h"
#include "game/services/AdmobInter.h"
#include "game/services/AdmobOpenApp.h"
#include "game/services/AdmobReward.h"

void AdmobManager::Start() {
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    engine::AdNetwork* network = engine::Services::Ads();
    if (!network) return;
    // The network may finish starting after this object is gone, so the callback goes through a
    // Ref.
    engine::Ref<AdmobManager> self(this);
    network->Initialize([self] {
        if (self) self->OnInitialized();
    });
}

void AdmobManager::OnInitialized() {
    if (PlayerPrefSave::GetRemoveAds() == 0 && banner) banner->LoadAd();
    // Not tied to removed ads here, because ShowAdIfAvailable checks that itself when the delay
    // ends.
    Invoke(&AdmobManager::DelayShowAppOpen, 3.0f);
}

void AdmobManager::ShowInter(const std::string& placement, std::function<void()> _action) {
    SetBackFromAd(true);
    if (PlayerPrefSave::GetRemoveAds() != 0) return;
    if (inter) inter->ShowAd(placement, std::move(_action));
}

void AdmobManager::ShowReward(std::function<void()> complete, std::function<void()> fail,
                              const std::string& placement) {
    SetBackFromAd(true);
    if (reward) {
        reward->ShowRewardedAd(std::move(complete), std::move(fail), placement);
    } else if (fail) {
        // With no component to ask, the caller still gets its answer and is not left waiting.
        fail();
    }
}

void AdmobManager::HideBanner() {
    if (banner) banner->DestroyAd();
}

void AdmobManager::DelayShowAppOpen() {
    if (openApp) openApp->ShowAdIfAvailable();
}

engine::AdRequest AdmobManager::KeywordRequest() {
    engine::AdRequest request;
    request.keywords.push_back("fitness");
    return request;
}

void AdmobManager::MuteForAd() {
    if (AudioManager::instance) AudioManager::instance->PauseAllSound();
}

void AdmobManager::UnmuteAfterAd() {
    if (AudioManager::instance) AudioManager::instance->ContinueAllSound();
}

void AdmobManager::SetBackFromAd(bool value) {
    // The formats call this without knowing whether a manager or an app-open component exists, so
    // both are checked.
    if (instance && instance->openApp) instance->openApp->backFromAd = value;
}
