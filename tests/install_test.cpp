// The installed game: `cmake --install` to a prefix, started from another
// folder, finds its content and assets from where its executable sits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/ads_settings.h"
#include "tests/prefs_test_dir.h"

namespace {

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServeNoAds(dir.path() / "data");
        const std::string install = std::string(IDLETRAINER_CMAKE) + " --install " +
                                    IDLETRAINER_BUILD_DIR + " --prefix " + prefix().string() +
                                    " >/dev/null 2>&1";
        ASSERT_EQ(std::system(install.c_str()), 0);
    }
    std::filesystem::path prefix() const { return dir.path() / "prefix"; }
    std::filesystem::path shared() const { return prefix() / "share" / "idletrainer"; }

    // Runs the installed game from the test's folder (not the build tree).
    int Run(const std::string& args) {
        const std::string command = "cd " + dir.path().string() + " && " +
                                    (prefix() / "bin" / "idletrainer").string() + " " + args +
                                    " >" + (dir.path() / "log.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir.path() / "log.txt");
        log.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // An error line about a file of the game's own (they name its path).
    bool FileErrors(const std::filesystem::path& folder) const {
        std::size_t at = 0;
        while ((at = log.find("[error]", at)) != std::string::npos) {
            const std::string line = log.substr(at, log.find('\n', at) - at);
            if (line.find(folder.string()) != std::string::npos) return true;
            ++at;
        }
        return false;
    }
    std::string Play() const {
        return "--headless --log --seconds 2 --data-dir " + (dir.path() / "data").string();
    }

    PrefsTestDir dir;
    std::string log;
};

TEST_F(InstallTest, TheInstalledGameStartsFromAnywhereWithItsOwnContentAndAssets) {
    EXPECT_EQ(Run("--check-content"), 0);
    EXPECT_NE(log.find("content ok: " + (shared() / "content").string()), std::string::npos) << log;
    // Every model, sprite, sound and controller is found: no file is missed.
    EXPECT_EQ(Run(Play()), 0) << log;
    EXPECT_FALSE(FileErrors(prefix())) << log;
    // The data, and only the data: no scene builder sources.
    EXPECT_TRUE(std::filesystem::exists(shared() / "content" / "ui" / "upgrade_panel.json"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shared() / "content"))
        EXPECT_NE(entry.path().extension(), ".cpp") << entry.path();
}

TEST_F(InstallTest, AssetsComeFromTheAssetsFlagOrTheGameRefusesToStart) {
    const auto moved = dir.path() / "elsewhere";
    std::filesystem::rename(shared() / "assets", moved);
    EXPECT_EQ(Run(Play()), 3);
    EXPECT_NE(log.find("no assets in " + (shared() / "assets").string()), std::string::npos) << log;
    EXPECT_EQ(Run(Play() + " --assets " + moved.string()), 0) << log;
    EXPECT_FALSE(FileErrors(dir.path())) << log;
}

}  // namespace
