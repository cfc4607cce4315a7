#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/platform/AdNetwork.h"

namespace engine {

// How the local network behaves; read from ads.json in the data folder, so
// that a player or a test can make it fail the way a real network does.
struct LocalAdSettings {
    double fillRate = 1.0;  // share of loads that come back with an ad
    double latencySeconds = 0.5;
    bool failToLoad = false;  // every load answers with an error
    bool failToShow = false;  // every full-screen show fails to open
    // A rewarded ad reports the reward before its close, or after it (both
    // orders happen with real networks).
    bool rewardBeforeClose = true;
    double closeAfterSeconds = 3.0;   // the close button appears after this
    double rewardAfterSeconds = 5.0;  // a rewarded ad pays after this much watching

    // An absent file gives the defaults. A file that does not read as these
    // settings also gives them, with one error line naming the file.
    static LocalAdSettings Load(const std::filesystem::path& file);
};

// What the local network has on screen: the game draws it (the network has
// no window of its own) and hands the player's touches back.
struct LocalAdDisplay {
    bool banner = false;
    std::optional<AdFormat> fullScreen;  // the full-screen ad being shown
    int creative = 0;                    // counts up with every full-screen ad shown
    double shownSeconds = 0;             // real time since it appeared
    double closeAfterSeconds = 0;
    double rewardAfterSeconds = 0;
};

// An ad network that serves the game's own house ads. It behaves as a vendor
// SDK does: loads take a latency and may come back empty, shows may fail,
// and every notification comes from the network's worker thread through the
// MainThreadQueue. Times are the game's real time (which a headless run
// steps evenly), so a run with the same script sees its ads at the same
// frames. A full-screen ad puts the game in the background while it covers
// it, as it does on a phone.
class LocalAdNetwork : public AdNetwork {
public:
    LocalAdNetwork(LocalAdSettings settings, std::uint32_t seed);
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void Initialize(std::function<void()> onComplete) override;
    void Load(AdFormat format, const std::string& adUnit, const AdRequest& request,
              LoadCallback onLoaded) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnit) override;

    LocalAdDisplay Display();
    // The player's close button; false when no full-screen ad is shown.
    bool CloseFullScreen();
    void ClickFullScreen();
    void ClickBanner();

    // Defined in the .cpp; named here so the ad handles made there can hold
    // on to the network's state.
    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace engine
