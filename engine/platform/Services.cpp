/*
 * Holds the one set of services the game uses and builds the local set. LocalServices only creates
 * a set; the getters return null until Install puts one in place, and for a member left empty.
 */
#include "engine/platform/Services.h"

#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalCrashReporter.h"
#include "engine/platform/LocalPushMessaging.h"
#include "engine/platform/LocalRemoteConfig.h"

namespace engine {
namespace {
ServiceSet installed;
}

void Services::Install(ServiceSet services) {
    installed = std::move(services);
}

void Services::Uninstall() {
    installed = ServiceSet{};
}

AdNetwork* Services::Ads() {
    // The pointer is borrowed from the set, so don't keep it across an Install or Uninstall.
    return installed.ads.get();
}
AnalyticsService* Services::Analytics() {
    return installed.analytics.get();
}
CrashReporter* Services::Crashes() {
    return installed.crashes.get();
}
PushMessaging* Services::Push() {
    return installed.push.get();
}
RemoteConfigService* Services::RemoteConfig() {
    return installed.remoteConfig.get();
}

ServiceSet LocalServices(const std::filesystem::path& dataDir,
                         const std::filesystem::path& bundledRemoteConfig, std::uint32_t seed) {
    ServiceSet s;
    s.ads = std::make_shared<LocalAdNetwork>(LocalAdSettings::Load(dataDir / "ads.json"), seed);
    s.analytics = std::make_shared<LocalAnalytics>(dataDir);
    // Signal handlers are installed here, at construction, not at Install. A second set built
    // while the first reporter is active gets one that does nothing.
    s.crashes = std::make_shared<LocalCrashReporter>(dataDir);
    s.push = std::make_shared<LocalPushMessaging>();
    s.remoteConfig =
        std::make_shared<LocalRemoteConfig>(dataDir / "remote_config.json", bundledRemoteConfig);
    return s;
}

}  // namespace engine
