/*
 * Brings up the services that depend on the analytics check and turns game moments into analytics
 * events. Start asks for the check and its answer arrives in OnDependencies, which runs the rest
 * of the start-up in order. The logging functions are static and keep no state: they build typed
 * parameters and pass them to Send, which looks the service up anew on each call. They therefore
 * need no instance of the component and do not wait for the check.
 */
#include "game/services/AnalyticManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/platform/Device.h"
#include "engine/platform/Services.h"
#include "game/core/PlayerPrefSave.h"
#include "game/services/RemoteConfigManager.h"
#include "game/training/DataManager.h"

using engine::AnalyticsParameter;

namespace {

// With no analytics service the event is dropped silently, so callers need no test of their own.
void Send(std::string_view name, const std::vector<AnalyticsParameter>& params = {}) {
    if (engine::AnalyticsService* service = engine::Services::Analytics())
        service->LogEvent(name, params);
}

AnalyticsParameter Text(const char* name, std::string_view value) {
    return {name, std::string(value)};
}

AnalyticsParameter Integer(const char* name, std::int64_t value) {
    return {name, value};
}

// Without a DataManager there are no levels to report, and the whole event is left out rather than
// sent without them.
void SendWithPartLevels(std::string_view name) {
    const DataManager* data = DataManager::instance.get();
    if (!data) return;
    Send(name, {Integer("levelArm", data->LevelArm), Integer("levelLeg", data->LevelLeg),
                Integer("levelBody", data->LevelBody)});
}

}  // namespace

void AnalyticManager::Start() {
    engine::AnalyticsService* service = engine::Services::Analytics();
    if (!service) return;
    // The answer may come after this component is gone, so the callback holds a reference it can
    // test instead of a bare this.
    engine::Ref<AnalyticManager> self(this);
    service->CheckAndFixDependenciesAsync([self](engine::DependencyStatus status) {
        if (self) self->OnDependencies(status);
    });
}

void AnalyticManager::OnDependencies(engine::DependencyStatus status) {
    if (status != engine::DependencyStatus::Available) {
        engine::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                           engine::NameOf(status));
        // After a failed check app stays null, and remote configuration, the user id and push
        // messaging are not started from here.
        return;
    }
    app = engine::Services::Analytics();
    // A scene without a RemoteConfigManager skips only the fetch; the steps below still run.
    if (RemoteConfigManager::instance) RemoteConfigManager::instance->InitData();
    LogEventStartGame();
    SendUserId();
    if (engine::PushMessaging* push = engine::Services::Push()) {
        // Both handlers are static, so the push service holds no pointer to this component.
        push->OnTokenReceived(&AnalyticManager::OnTokenReceived);
        push->OnMessageReceived(&AnalyticManager::OnMessageReceived);
    }
}

void AnalyticManager::OnTokenReceived(const std::string&) {
    // The token addresses this install: it is neither logged nor kept.
    engine::Log::Debug("Received a push registration token.");
}

void AnalyticManager::OnMessageReceived(const engine::PushMessage& message) {
    engine::Log::Debug("Received a new message from: " + message.from);
}

// Analytics and crash reports get the same id, so the two can be matched for one device. Either
// service may be absent without holding back the other.
void AnalyticManager::SendUserId() {
    const std::string id = engine::Device::UniqueIdentifier();
    if (engine::AnalyticsService* service = engine::Services::Analytics()) service->SetUserId(id);
    if (engine::CrashReporter* crashes = engine::Services::Crashes()) crashes->SetUserId(id);
}

void AnalyticManager::LogEventStartGame() {
    Send("Init_Firebase", {Text("total_join", "")});
}

void AnalyticManager::LogEventAdsInter(const std::string& _place) {
    Send("inter_ads", {Text("position", _place)});
}

void AnalyticManager::LogEventAdsReward(const std::string& _place) {
    Send("reward_ads", {Text("position", _place)});
}

void AnalyticManager::LogEventAdsOpen() {
    Send("open_ads");
}

void AnalyticManager::LogEvent_ButtonUpgrade(TypePart typePart, TypeStats typeStats, int level) {
    Send("ButtonUpgrade", {Text("typePart", NameOf(typePart)), Text("typeStats", NameOf(typeStats)),
                           Integer("levelButton", level)});
}

void AnalyticManager::LogEvent_OpenFightInfo() {
    SendWithPartLevels("OpenFightInfo");
}

void AnalyticManager::LogEvent_FightMiniGame() {
    SendWithPartLevels("FightMiniGame");
}

void AnalyticManager::LogEvent_ButtonChangePart() {
    // The part is read at the moment of the call, so calling before or after the switch decides
    // whether the old or the new part is reported.
    Send("ButtonChangePart", {Text("CurrentPart", NameOf(PlayerPrefSave::GetCurrentPart()))});
}

void AnalyticManager::LogEvent_WinMiniGame() {
    // The id comes from the save at the moment of the call. If the save has already moved on to
    // the next enemy, the event names that one instead of the one just fought.
    Send("WinMiniGame", {Integer("idEnemy", PlayerPrefSave::GetIdEnemyCurrent())});
}

void AnalyticManager::LogEvent_LoseMiniGame() {
    Send("LoseMiniGame", {Integer("idEnemy", PlayerPrefSave::GetIdEnemyCurrent())});
}

void AnalyticManager::LogEvent_DrawMiniGame() {
    Send("DrawMiniGame", {Integer("idEnemy", PlayerPrefSave::GetIdEnemyCurrent())});
}
