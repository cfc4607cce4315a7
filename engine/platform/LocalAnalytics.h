#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/ServiceThread.h"

namespace engine {

// Analytics kept on the device: each event becomes one JSON line of
// dataDir/analytics.jsonl:
//   {"name":"ButtonUpgrade","params":[{"name":"typePart","type":"string",
//    "value":"Leg"},{"name":"levelButton","type":"int","value":5}],
//    "user_id":"...","time":"2026-12-24T05:40:00.123Z"}
// user_id is null until the game sets one.
class LocalAnalytics : public AnalyticsService {
public:
    explicit LocalAnalytics(std::filesystem::path dataDir);

    // Answers Available when the events file can be written.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) override;
    void SetUserId(std::string_view userId) override;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    bool reportedWriteError_ = false;
    std::optional<std::string> userId_;
    ServiceThread thread_;  // last: joined before the rest goes
};

}  // namespace engine
