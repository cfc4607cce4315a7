#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"

// Rewarded ads, asked for by the player to multiply a reward by five. The
// reward is paid half a second after the ad closes, however it was closed:
// it never waits on the network's own reward notification.
class AdmobReward : public engine::Component {
public:
    bool isTest = true;
    std::string _idtest = "ca-app-pub-3940256099942544/5224354917";
    std::string _adUnitIdAndroid;
    std::string _adUnitIdIOS;
    std::string Ad_Unit;  // chosen on creation

    std::shared_ptr<engine::FullScreenAd> rewardedAd;
    std::function<void()> complete;
    std::function<void()> fail;
    bool isReceivedReward = false;

    void LoadRewardedAd();
    void ShowRewardedAd(std::function<void()> _complete, std::function<void()> _fail,
                        const std::string& placement);
    void DelayReward();

protected:
    void Awake() override;
    void Start() override;

private:
    void RegisterEventHandlers(engine::FullScreenAd& ad);
};
