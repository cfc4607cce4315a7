#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

// The remote configuration service, shaped like a mobile SDK's: defaults,
// a fetch from the server, and an activation that makes the fetched values
// the ones read.

enum class LastFetchStatus { Success, Failure, Pending };

const char* NameOf(LastFetchStatus status);

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    std::chrono::system_clock::time_point fetchTime;  // of the last successful fetch
};

// What a finished asynchronous step hands to its continuation.
struct TaskResult {
    bool isCompleted = true;
};

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;

    // Every continuation below runs on the main thread.
    virtual void SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                  std::function<void(TaskResult)> onDone) = 0;
    // A cache expiration of zero always asks the server.
    virtual void FetchAsync(std::chrono::seconds cacheExpiration,
                            std::function<void(TaskResult)> onDone) = 0;
    virtual void ActivateAsync(std::function<void(TaskResult)> onDone) = 0;

    // Main thread.
    virtual ConfigInfo Info() const = 0;
    // The active value, else the default, else none.
    virtual std::optional<std::string> GetValue(const std::string& key) const = 0;
};

}  // namespace engine
