#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/RemoteConfigService.h"
#include "engine/platform/ServiceThread.h"

namespace engine {

// Remote configuration served from a file: a fetch reads
// dataDir/remote_config.json (else the game's bundled default) on the
// service's thread, as a flat JSON object of keys and values. A file that
// does not read so is a failed fetch with one error line; the values in use
// stay as they were.
class LocalRemoteConfig : public RemoteConfigService {
public:
    LocalRemoteConfig(std::filesystem::path file, std::filesystem::path bundledDefault);
    ~LocalRemoteConfig() override;

    void SetDefaultsAsync(std::map<std::string, std::string> defaults,
                          std::function<void(TaskResult)> onDone) override;
    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(TaskResult)> onDone) override;
    void ActivateAsync(std::function<void(TaskResult)> onDone) override;
    ConfigInfo Info() const override;
    std::optional<std::string> GetValue(const std::string& key) const override;

private:
    struct Values {
        bool open = true;
        ConfigInfo info;
        std::map<std::string, std::string> defaults;
        std::map<std::string, std::string> fetched;
        std::map<std::string, std::string> active;
        bool hasFetched = false;
    };
    std::filesystem::path file_;
    std::filesystem::path bundled_;
    std::shared_ptr<Values> values_;  // main thread
    ServiceThread thread_;
};

}  // namespace engine
