// Ads, analytics and the connectivity watch through the real executable,
// driven by scripts as a player would drive them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameFolders.h"
#include "game/core/PlayerPrefSave.h"
#include "game/training/Rewards.h"
#include "tests/picture.h"
#include "tests/prefs_test_dir.h"

namespace {

class ServicesRunTest : public ::testing::Test {
protected:
    // A first launch in a fresh data folder of its own.
    int Run(const std::string& name, const std::string& args, const std::string& script,
            const std::string& adsJson = "") {
        const auto data = dir.path() / name;
        std::filesystem::create_directories(data);
        if (!adsJson.empty()) std::ofstream(data / "ads.json") << adsJson;
        std::ofstream(data / "input.txt") << "0 online\n" << script;
        const std::string command = std::string(IDLETRAINER_EXE) + " --headless --log --data-dir " +
                                    data.string() + " --script " + (data / "input.txt").string() +
                                    " " + args + " >" + (data / "log.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    double Money(const std::string& name) {
        double money = 0;
        EXPECT_TRUE(engine::PlayerPrefs::Open(dir.path() / name));
        money = PlayerPrefSave::GetMoney();
        engine::PlayerPrefs::Close();
        return money;
    }
    std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir.path() / name / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    static std::size_t Count(const std::vector<nlohmann::json>& events, const std::string& name) {
        std::size_t n = 0;
        for (const auto& e : events) n += e["name"] == name;
        return n;
    }
    // The small fixture tables with a first cap of 3, so that two levels of
    // each arm stat reach both milestones.
    std::filesystem::path Content() {
        const auto copy = dir.path() / "content";
        std::filesystem::copy(std::filesystem::path(IDLETRAINER_TEST_FIXTURES) / "content/valid",
                              copy, std::filesystem::copy_options::recursive);
        const auto table = copy / "balance/tournament.csv";
        std::ifstream in(table);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        text.replace(text.find("\n1,1,2,2,2,"), 11, "\n1,1,3,3,3,");
        std::ofstream(table) << text;
        return copy;
    }

    PrefsTestDir dir;
};

TEST_F(ServicesRunTest, TheMuscleUpAdPaysFiveTimesAndWithNoFillTheRewardWaits) {
    // Buying into the milestones opens both popups and, over them, the
    // "popup unlock weight" interstitial; the app-open ad greets the start.
    const std::string buy =
        "6.5 click btnStamina\n6.7 click btnSpeed\n6.9 click btnWeight\n"
        "7.1 click btnStamina\n7.3 click btnSpeed\n7.5 click btnWeight\n"
        "11.3 click UIUnlockDumbell/btnNotks\n11.9 click UIMuscleUp/btnReward\n";
    const std::string args = "--seconds 19 --content " + Content().string();
    ASSERT_EQ(
        Run("full", args, "6.3 click AdClose\n" + buy + "11.0 click AdClose\n17.5 click AdClose\n"),
        0);
    // No ad at all: the x5 press pays nothing and the popup stays, so its
    // no-thanks button still pays the plain reward.
    ASSERT_EQ(Run("none", args, buy + "18.0 click UIMuscleUp/btnNotks\n", R"({"fill_rate": 0})"),
              0);

    // The runs are the same run but for the ad: five rewards against one.
    const double reward = MuscleUpReward(100.0f, TypePart::Arm, 2);
    EXPECT_EQ(Money("full") - Money("none"), 4 * reward);

    const auto full = Events("full");
    EXPECT_EQ(Count(full, "Init_Firebase"), 1u);
    EXPECT_EQ(Count(full, "open_ads"), 1u);
    EXPECT_EQ(Count(full, "ButtonUpgrade"), 6u);
    EXPECT_EQ(Count(full, "inter_ads"), 1u);
    EXPECT_EQ(Count(full, "reward_ads"), 1u);
    for (const auto& e : full) {
        if (e["name"] == "inter_ads") {
            EXPECT_EQ(e["params"][0]["value"], "popup unlock weight");
        }
        if (e["name"] == "reward_ads") {
            EXPECT_EQ(e["params"][0]["value"], "");
            EXPECT_TRUE(e["user_id"].is_string());
        }
    }
    const auto& last = full.back();
    EXPECT_EQ(last["name"], "reward_ads");
    const auto none = Events("none");
    EXPECT_EQ(Count(none, "ButtonUpgrade"), 6u);
    EXPECT_EQ(Count(none, "reward_ads") + Count(none, "inter_ads") + Count(none, "open_ads"), 0u);
}

TEST_F(ServicesRunTest, GoingOfflineFromFourToSixSecondsStopsGameTimeForTwoSeconds) {
    const std::string noAds = R"({"fill_rate": 0})";
    ASSERT_EQ(Run("offline", "--seconds 10", "4.0 offline\n6.0 online\n", noAds), 0);
    ASSERT_EQ(Run("ten", "--seconds 10", "", noAds), 0);
    ASSERT_EQ(Run("eight", "--seconds 8", "", noAds), 0);
    // Ten seconds with two of them frozen earn what eight seconds earn.
    EXPECT_EQ(Money("offline"), Money("eight"));
    EXPECT_LT(Money("offline"), Money("ten"));
}

TEST_F(ServicesRunTest, TheHouseAdCoversTheGameAndTheBannerSitsUnderTheButtons) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    const std::string ad = (dir.path() / "ad.png").string();
    ASSERT_EQ(Run("ad", "--seconds 4.6 --screenshot " + ad + " --at 4.5", ""), 0);
    // The app-open ad: the first house ad's blue card over a darkened game.
    const Picture a = Picture::Load(ad);
    ASSERT_GT(a.width, 0);
    const auto blue = [](glm::ivec3 c) { return c.b > 200 && c.r < 90 && c.g > 130; };
    EXPECT_GT(a.Share(a.width / 4, a.height / 3, a.width * 3 / 4, a.height * 2 / 3, blue), 0.5f);
    // Then the banner's dark strip along the bottom, the green upgrade
    // buttons whole above it; a taller banner in the screen's file keeps a
    // taller strip clear.
    const auto tall = dir.path() / "tall-banner";
    std::filesystem::copy(GameFolders::ShippedContentDir(), tall,
                          std::filesystem::copy_options::recursive);
    {
        std::ifstream in(tall / "ui/ad_screen.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string from = "\"size\": [0, 170]";
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(text.find(from), from.size(), "\"size\": [0, 300]");
        std::ofstream(tall / "ui/ad_screen.json") << text;
    }
    const struct {
        std::string content;
        int height;  // reference units
    } banners[] = {{"", 170}, {" --content " + tall.string(), 300}};
    const auto night = [](glm::ivec3 c) { return c.r < 40 && c.g < 30 && c.b < 70; };
    const auto green = [](glm::ivec3 c) { return c.g > 150 && c.r < 140 && c.b < 120; };
    for (const auto& banner : banners) {
        SCOPED_TRACE(banner.height);
        const std::string shot = (dir.path() / "banner.png").string();
        ASSERT_EQ(Run("banner" + std::to_string(banner.height),
                      "--seconds 7.1 --screenshot " + shot + " --at 7.0" + banner.content,
                      "6.3 click AdClose\n"),
                  0);
        const Picture b = Picture::Load(shot);
        ASSERT_GT(b.width, 0);
        const int strip = b.height * banner.height / 1920;
        EXPECT_GT(b.Share(0, b.height - strip + 4, b.width / 20, b.height - 4, night), 0.6f);
        EXPECT_LT(b.Share(0, b.height - strip + 4, b.width, b.height - 4, green), 0.1f);
        // The buttons stand a little above the strip, not cut off by it.
        const int gap = 30 * b.height / 1920;
        EXPECT_LT(b.Share(0, b.height - strip - gap, b.width, b.height - strip - 2, green), 0.1f);
        EXPECT_GT(
            b.Share(0, b.height - strip - 170 * b.height / 1920, b.width, b.height - strip, green),
            0.2f);
    }
}

}  // namespace
