#pragma once

#include <filesystem>
#include <fstream>

// Whole-game runs that test play rather than ads give the local ad network
// nothing to serve, so no ad covers the screen their scripts touch.
inline void ServeNoAds(const std::filesystem::path& dataDir) {
    std::ofstream(dataDir / "ads.json") << R"({"fill_rate": 0})" << '\n';
}
