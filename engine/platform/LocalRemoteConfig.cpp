/*
 * Keeps three string maps, defaults, fetched and active, and moves values between them in separate
 * steps. A fetch reads JSON on the service thread and fills only the fetched map; activation
 * copies that map into the active one, which lookups try before the defaults. The maps change only
 * inside posts to the main thread, where they are also read, so they need no lock.
 */
#include "engine/platform/LocalRemoteConfig.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {

const char* NameOf(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "Failure";
}

namespace {

struct FetchResult {
    std::map<std::string, std::string> values;
    std::string error;  // empty on success
};

// Service thread.
FetchResult ReadConfig(const std::filesystem::path& file, const std::filesystem::path& bundled) {
    // The bundled file is used only when the first does not exist. A first file that exists but
    // cannot be read or parsed fails the fetch rather than falling back.
    const std::filesystem::path& source = std::filesystem::exists(file) ? file : bundled;
    std::ifstream in(source);
    if (!in) return {{}, "remote config " + source.string() + " cannot be read"};
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so the next check catches it too.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) return {{}, "remote config " + source.string() + " is not a JSON object"};
    FetchResult result;
    for (const auto& [key, value] : j.items()) {
        // One nested value rejects the whole file, including the keys already read, so a fetch
        // never takes over half a configuration.
        if (value.is_structured())
            return {{},
                    "remote config " + source.string() + ": key " + key +
                        " holds an object or array, not a value"};
        // Strings are stored without their quotes, other values as JSON text: 5 becomes "5", true
        // becomes "true" and null becomes "null".
        result.values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return result;
}

template <class T, class F>
void PostTo(const std::weak_ptr<T>& weak, F fn) {
    MainThreadQueue::Post([weak, fn = std::move(fn)] {
        // The lock keeps Values alive while fn runs, even if a callback in it destroys the
        // service.
        if (auto v = weak.lock(); v && v->open) fn(*v);
    });
}

}  // namespace

LocalRemoteConfig::LocalRemoteConfig(std::filesystem::path file,
                                     std::filesystem::path bundledDefault)
    : file_(std::move(file)),
      bundled_(std::move(bundledDefault)),
      values_(std::make_shared<Values>()) {}

LocalRemoteConfig::~LocalRemoteConfig() {
    values_->open = false;
}

void LocalRemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                         std::function<void(TaskResult)> onDone) {
    std::weak_ptr<Values> weak = values_;
    thread_.Run([weak, defaults = std::move(defaults), onDone] {
        PostTo(weak, [defaults, onDone](Values& v) {
            v.defaults = defaults;
            if (onDone) onDone(TaskResult{});
        });
    });
}

void LocalRemoteConfig::FetchAsync(std::chrono::seconds, std::function<void(TaskResult)> onDone) {
    // Every fetch reads the file anew: there is no cache to expire.
    values_->info.lastFetchStatus = LastFetchStatus::Pending;
    std::weak_ptr<Values> weak = values_;
    const std::filesystem::path file = file_, bundled = bundled_;
    thread_.Run([weak, file, bundled, onDone] {
        FetchResult result = ReadConfig(file, bundled);
        PostTo(weak, [result = std::move(result), onDone](Values& v) {
            if (result.error.empty()) {
                v.fetched = result.values;
                v.hasFetched = true;
                v.info.lastFetchStatus = LastFetchStatus::Success;
                v.info.fetchTime = std::chrono::system_clock::now();
            } else {
                Log::Error(result.error);
                v.info.lastFetchStatus = LastFetchStatus::Failure;
            }
            // A failed fetch completes with the same TaskResult as a good one; callers tell them
            // apart by the status in Info().
            if (onDone) onDone(TaskResult{});
        });
    });
}

void LocalRemoteConfig::ActivateAsync(std::function<void(TaskResult)> onDone) {
    std::weak_ptr<Values> weak = values_;
    thread_.Run([weak, onDone] {
        PostTo(weak, [onDone](Values& v) {
            // The whole map is replaced, so a key gone from the fetched file reads as its default
            // again. Until a fetch has succeeded, activation changes nothing but still completes.
            if (v.hasFetched) v.active = v.fetched;
            if (onDone) onDone(TaskResult{});
        });
    });
}

ConfigInfo LocalRemoteConfig::Info() const {
    return values_->info;
}

std::optional<std::string> LocalRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = values_->active.find(key); it != values_->active.end()) return it->second;
    if (auto it = values_->defaults.find(key); it != values_->defaults.end()) return it->second;
    return std::nullopt;
}

}  // namespace engine
