#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/PushMessaging.h"
#include "game/core/Types.h"

// The only writer of analytics events. At start-up it waits for the
// analytics service's dependency check, then starts the remote
// configuration, logs the start event, sends the user id and listens to
// push messaging. The event names and parameter names are what the
// analytics back end receives: they never change.
class AnalyticManager : public engine::Component {
public:
    // The service, once its dependency check has passed.
    engine::AnalyticsService* app = nullptr;

    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const engine::PushMessage& message);
    static void SendUserId();

    static void LogEventStartGame();
    static void LogEventAdsInter(const std::string& _place);
    static void LogEventAdsReward(const std::string& _place);
    static void LogEventAdsOpen();
    static void LogEvent_ButtonUpgrade(TypePart typePart, TypeStats typeStats, int level);
    static void LogEvent_OpenFightInfo();
    static void LogEvent_FightMiniGame();
    static void LogEvent_ButtonChangePart();
    static void LogEvent_WinMiniGame();
    static void LogEvent_LoseMiniGame();
    static void LogEvent_DrawMiniGame();

protected:
    void Start() override;

private:
    void OnDependencies(engine::DependencyStatus status);
};
