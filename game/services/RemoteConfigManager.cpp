/*
 * Runs the remote configuration through a chain of callbacks: InitData starts the fetch,
 * FetchComplete checks its outcome, and SetData ends the chain after activation. The service is
 * looked up again at each stage, and the chain stops quietly where there is none. SetData only
 * writes a log line.
 */
#include "game/services/RemoteConfigManager.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/Services.h"
#include "game/services/AdText.h"

using engine::Log;

namespace {

// Formats a time in UTC whatever the device's time zone; the epoch gives 1970-01-01T00:00:00Z.
// Those 20 characters fit the buffer, and strftime returns the length the string is built with.
std::string UtcText(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc));
}

}  // namespace

void RemoteConfigManager::Awake() {
    instance = this;
}

void RemoteConfigManager::InitData() {
    engine::RemoteConfigService* service = engine::Services::RemoteConfig();
    if (!service) return;
    // No completion callback is given: the fetch below is started without waiting for the
    // defaults.
    service->SetDefaultsAsync({}, nullptr);
    FetchDataAsync();
}

void RemoteConfigManager::FetchDataAsync() {
    Log::Debug("Fetching data...");
    engine::RemoteConfigService* service = engine::Services::RemoteConfig();
    if (!service) return;
    engine::Ref<RemoteConfigManager> self(this);
    service->FetchAsync(std::chrono::seconds(0), [self](engine::TaskResult task) {
        if (self) self->FetchComplete(task);
    });
}

void RemoteConfigManager::FetchComplete(engine::TaskResult fetchTask) {
    // An unfinished fetch activates nothing.
    if (!fetchTask.isCompleted) {
        Log::Error("Retrieval hasn't finished.");
        return;
    }
    engine::RemoteConfigService* service = engine::Services::RemoteConfig();
    if (!service) return;
    // Activate only what a successful fetch brought.
    const engine::ConfigInfo info = service->Info();
    // A fetch can be completed and still have failed, so the test for completion above is not
    // enough.
    if (info.lastFetchStatus != engine::LastFetchStatus::Success) {
        Log::Error(adtext::Fill(
            "{0} was unsuccessful\n{1}: {2}",
            {"FetchComplete", "LastFetchStatus", engine::NameOf(info.lastFetchStatus)}));
        return;
    }
    engine::Ref<RemoteConfigManager> self(this);
    // The callback may run after this function has returned, so info is captured by value.
    service->ActivateAsync([self, info](engine::TaskResult) {
        Log::Debug(adtext::Fill("Remote data loaded and ready for use. Last fetch time {0}.",
                                {UtcText(info.fetchTime)}));
        if (self) self->SetData();
    });
}

void RemoteConfigManager::SetData() {
    Log::Debug("Load remote config success === assign data ");
}
