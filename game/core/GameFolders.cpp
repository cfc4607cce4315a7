#include "game/core/GameFolders.h"

#include <optional>
#include <system_error>

#include "engine/platform/Device.h"

namespace fs = std::filesystem;

namespace GameFolders {
namespace {

std::optional<fs::path> contentOverride;
std::optional<fs::path> assetOverride;

// `name` beside the executable, else in the installed data folder; the
// installed form is named even when it is missing, so a fault says where
// the game looked.
fs::path Shipped(const char* name) {
    const fs::path exe = engine::Device::ExecutableFolder();
    std::error_code ec;
    if (fs::is_directory(exe / name, ec)) return exe / name;
    return (exe / ".." / "share" / "idletrainer" / name).lexically_normal();
}

}  // namespace

fs::path ShippedContentDir() {
    static const fs::path dir = Shipped("content");
    return dir;
}
fs::path ShippedAssetDir() {
    static const fs::path dir = Shipped("assets");
    return dir;
}

fs::path ContentDir() {
    return contentOverride.value_or(ShippedContentDir());
}
fs::path AssetDir() {
    return assetOverride.value_or(ShippedAssetDir());
}

void SetContentDir(const fs::path& dir) {
    contentOverride = dir;
}
void SetAssetDir(const fs::path& dir) {
    assetOverride = dir;
}

}  // namespace GameFolders
