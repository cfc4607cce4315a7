/*
 * Appends each analytics event as a line of JSON to a file in the data folder. The dependency
 * check runs on the service thread, creates the folder and answers through the MainThreadQueue,
 * whereas LogEvent writes directly on the thread that calls it. LogEvent does not create the
 * folder, so where that may be absent the check has to finish first. The user id is stored in
 * memory and goes into the events logged after it is set.
 */
#include "engine/platform/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {

const char* NameOf(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

namespace {

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The part within the second, from the same `now` as the seconds so that the two agree:
    // 1700000000123 ms gives 123.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    // Pads to three digits, so 7 ms is written as ".007Z".
    std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(n), text,
                  static_cast<int>(millis));
    return out;
}

}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path dataDir)
    : file_(std::move(dataDir) / "analytics.jsonl") {}

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    // Copied so that the task on the other thread does not touch this object's members.
    const std::filesystem::path file = file_;
    thread_.Run([file, onDone] {
        // Not examined: if the folder cannot be created, opening the file below fails as well.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // Append mode creates an absent file and leaves the events of an existing one untouched.
        const bool writable = static_cast<bool>(std::ofstream(file, std::ios::app));
        const DependencyStatus status =
            writable ? DependencyStatus::Available : DependencyStatus::UnavailablePermission;
        MainThreadQueue::Post([onDone, status] {
            if (onDone) onDone(status);
        });
    });
}

void LocalAnalytics::LogEvent(std::string_view name,
                              const std::vector<AnalyticsParameter>& params) {
    // The ordered type writes keys in the order they are added; the plain one would sort them.
    nlohmann::ordered_json line;
    line["name"] = name;
    // Set explicitly so that an event without parameters writes [] and not null.
    line["params"] = nlohmann::ordered_json::array();
    for (const AnalyticsParameter& p : params) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        if (const auto* text = std::get_if<std::string>(&p.value)) {
            entry["type"] = "string";
            entry["value"] = *text;
        } else {
            entry["type"] = "int";
            entry["value"] = std::get<std::int64_t>(p.value);
        }
        line["params"].push_back(std::move(entry));
    }
    line["user_id"] = userId_ ? nlohmann::ordered_json(*userId_) : nlohmann::ordered_json();
    line["time"] = UtcNow();

    // Opened per event (events are few): a file moved away or deleted
    // between two events is simply started again.
    std::ofstream out(file_, std::ios::app);
    // A text from the game that is not UTF-8 is written replaced, never
    // dropped with the whole line.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Pushes the buffered line out now, so that a failed write shows in the test below. The error
    // is logged once per object, not for every event.
    out.flush();
    if (!out && !reportedWriteError_) {
        reportedWriteError_ = true;
        Log::Error("analytics events cannot be written to " + file_.string());
    }
}

void LocalAnalytics::SetUserId(std::string_view userId) {
    userId_ = std::string(userId);
}

}  // namespace engine
