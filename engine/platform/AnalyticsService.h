#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The analytics service, shaped like a mobile analytics SDK.

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

const char* NameOf(DependencyStatus status);

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t> value;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // Checks (and where it can, repairs) what the service needs; the answer
    // runs on the main thread later.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) = 0;
    // One event with its parameters in order. Main thread.
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& params) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
};

}  // namespace engine
