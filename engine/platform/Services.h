#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/PushMessaging.h"
#include "engine/platform/RemoteConfigService.h"

namespace engine {

// The vendor services the game talks to. A desktop build installs the local
// ones; a phone build would install adapters of the vendor SDKs. Nothing
// installed means the game runs without them.
struct ServiceSet {
    std::shared_ptr<AdNetwork> ads;
    std::shared_ptr<AnalyticsService> analytics;
    std::shared_ptr<CrashReporter> crashes;
    std::shared_ptr<PushMessaging> push;
    std::shared_ptr<RemoteConfigService> remoteConfig;
};

class Services {
public:
    static void Install(ServiceSet services);
    // Drops every service (their threads finish and join).
    static void Uninstall();

    static AdNetwork* Ads();
    static AnalyticsService* Analytics();
    static CrashReporter* Crashes();
    static PushMessaging* Push();
    static RemoteConfigService* RemoteConfig();
};

// The local services on a data folder: ads.json, analytics.jsonl, crashes/,
// remote_config.json (else `bundledRemoteConfig`).
ServiceSet LocalServices(const std::filesystem::path& dataDir,
                         const std::filesystem::path& bundledRemoteConfig, std::uint32_t seed);

}  // namespace engine
