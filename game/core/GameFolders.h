#pragma once

#include <filesystem>

// Where the game finds its files: the content (balance tables, animator
// controllers, remote config defaults) and the generated assets (models,
// sprites, sounds). Both are looked up beside the executable (a build tree:
// build/content, build/assets) or in ../share/idletrainer (an installed game),
// so the game starts from wherever it was built or installed. `--content` and
// `--assets` point either one elsewhere.
namespace GameFolders {

// The content folder in use: the one set by SetContentDir, else the shipped one.
std::filesystem::path ContentDir();
// The asset folder in use: the one set by SetAssetDir, else the shipped one.
std::filesystem::path AssetDir();

// The shipped folders, found from the executable's place.
std::filesystem::path ShippedContentDir();
std::filesystem::path ShippedAssetDir();

void SetContentDir(const std::filesystem::path& dir);
void SetAssetDir(const std::filesystem::path& dir);

}  // namespace GameFolders
