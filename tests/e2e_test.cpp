// Whole-game runs of the real executable on a throwaway data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameFolders.h"
#include "game/core/PlayerPrefSave.h"
#include "game/training/ContentLoader.h"
#include "tests/ads_settings.h"
#include "tests/prefs_test_dir.h"

namespace {

// Pastes the arguments into a shell command unquoted, so a path in them must hold no spaces. Both
// output streams are dropped and only the exit code is left to judge a run by. A command that did
// not exit normally gives -1, which matches none of the codes expected here.
int RunGame(const std::string& args) {
    const std::string command = std::string(IDLETRAINER_EXE) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each test its own data directory, which is the only thing the game process and the test
// share: a test writes files there, runs the game on it, then looks at what the run left behind.
class EndToEndTest : public ::testing::Test {
protected:
    std::string Data() const { return "--data-dir " + dir.path().string(); }
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before a run starts. A second call replaces the earlier script.
    void WriteScript(const std::string& text) { std::ofstream(dir.path() / "input.txt") << text; }
    std::string Script() const { return "--script " + (dir.path() / "input.txt").string(); }

    // Opens the store in the test's own process, runs the callback and closes it again, so that
    // the next run of the game finds it closed. The callback may also write. A failed open returns
    // from this helper without calling it, and the test itself carries on.
    template <class F>
    void ReadStore(F read) {
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.path()));
        read();
        engine::PlayerPrefs::Close();
    }

    void SetUp() override { ServeNoAds(dir.path()); }
    PrefsTestDir dir;
};

TEST_F(EndToEndTest, ProgressSetInOneRunIsReadBackByTheNext) {
    // Short enough that no training income has arrived yet.
    ASSERT_EQ(RunGame("--headless --seconds 0.2 " + Data()), 0);
    // The expected stamina comes from the shipped tables and not from a literal, so rebalancing
    // the game does not break the test.
    const auto content = LoadContent(GameFolders::ShippedContentDir());
    ASSERT_TRUE(content.ok());
    const float full = content.content.dataGame.Upgrade[0].Stamina;
    ReadStore([&] {
        EXPECT_EQ(engine::PlayerPrefs::GetString("Money"), "100");
        EXPECT_EQ(engine::PlayerPrefs::GetString("Gem"), "0");
        EXPECT_EQ(PlayerPrefSave::GetCountPlayGame(), 1);
        for (TypePart p : kAllParts) EXPECT_EQ(PlayerPrefSave::GetStaminaCurrent(p), full);
        PlayerPrefSave::SetMoney(1234.5);  // as if the first run had earned it
    });
    ASSERT_EQ(RunGame("--headless --seconds 0.2 " + Data()), 0);
    ReadStore([&] {
        // A count of 2 shows that the second run continued the same store; a fresh one would say
        // 1.
        EXPECT_EQ(PlayerPrefSave::GetCountPlayGame(), 2);
        EXPECT_EQ(PlayerPrefSave::GetMoney(), 1234.5);
    });
}

TEST_F(EndToEndTest, ScriptedTapsSpendStaminaThatThenRegenerates) {
    const auto content = LoadContent(GameFolders::ShippedContentDir());
    ASSERT_TRUE(content.ok());
    const DataUpgrade& row = content.content.dataGame.Upgrade[0];
    WriteScript(
        "# three taps on the scene, away from the interface\n"
        "4.0 tap 540 700\n4.2 tap 540 700\n4.4 tap 540 700\n");
    ASSERT_EQ(RunGame("--headless --seconds 4.5 " + Data() + " " + Script()), 0);
    // Stamina stops at zero: with 10 to spend and a cost of 4, three taps would leave max(0, 10 -
    // 12) = 0. The last tap comes 0.1 s before the run ends, and no regeneration is expected by
    // then.
    const float spent = std::max(0.0f, row.Stamina - 3 * row.StaminaCost);
    ReadStore([&] { EXPECT_FLOAT_EQ(PlayerPrefSave::GetStaminaCurrent(TypePart::Arm), spent); });

    // A later run regenerates from there by StaminaRegen a second, capped.
    ASSERT_EQ(RunGame("--headless --seconds 3.5 " + Data()), 0);
    ReadStore([&] {
        // A run of 3.5 seconds counts three whole steps of regeneration; the odd half second keeps
        // the end of the run away from the border between two steps.
        const float regen = std::min(row.Stamina, spent + 3 * row.StaminaRegen);
        EXPECT_NEAR(PlayerPrefSave::GetStaminaCurrent(TypePart::Arm), regen, 1e-4);
        // No tap trained the leg, so it must still be full.
        EXPECT_EQ(PlayerPrefSave::GetStaminaCurrent(TypePart::Leg), row.Stamina);
    });
}

TEST_F(EndToEndTest, DamagedStoreIsMovedAsideAndTheGameStartsFresh) {
    std::ofstream(dir.path() / "prefs.db") << "this is not a database, just a damaged file";
    ASSERT_EQ(RunGame("--headless --seconds 1 " + Data()), 0);
    bool movedAside = false;
    // Just the start of the name is compared, so whatever follows the dash may vary.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("prefs.db.damaged-")) movedAside = true;
    EXPECT_TRUE(movedAside);
    ReadStore([&] { EXPECT_EQ(PlayerPrefSave::GetCountPlayGame(), 1); });
}

TEST_F(EndToEndTest, ContentCheckPassesTheShippedTablesAndListsEveryFaultOfABrokenCopy) {
    EXPECT_EQ(RunGame("--check-content"), 0);
    const auto copy = dir.path() / "content";
    std::filesystem::copy(GameFolders::ShippedContentDir(), copy,
                          std::filesystem::copy_options::recursive);
    // Replaces the first match of a text in a file. The text must be there: otherwise find gives
    // npos and replace throws, so a changed table fails the test instead of leaving the copy
    // unbroken.
    auto breakCell = [](const std::filesystem::path& file, const std::string& from,
                        const std::string& to) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        text.replace(text.find(from), from.size(), to);
        std::ofstream(file) << text;
    };
    breakCell(copy / "balance/upgrade.csv", "\n1,0,100,", "\n1,zero,100,");
    breakCell(copy / "balance/tournament.csv", "\n1,1,", "\n1,999,");
    const std::string report = (dir.path() / "report.txt").string();
    // Runs the command directly because the error output is wanted in a file, which RunGame would
    // discard.
    const int status = std::system((std::string(IDLETRAINER_EXE) + " --check-content " +
                                    copy.string() + " >/dev/null 2>" + report)
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Both broken tables must appear in the one report, so the check may not stop at the first
    // fault.
    EXPECT_NE(text.find("balance/upgrade.csv:2: Star:"), std::string::npos) << text;
    EXPECT_NE(text.find("balance/tournament.csv:2: EnemyID:"), std::string::npos) << text;
}

TEST_F(EndToEndTest, BadCommandLinesAndScriptsExitWithTwo) {
    EXPECT_EQ(RunGame("--bogus"), 2);
    EXPECT_EQ(RunGame("--headless --seconds soon " + Data()), 2);
    WriteScript("1.0 tap 540 700\n2.0 jump\n");
    EXPECT_EQ(RunGame("--headless --seconds 1 " + Data() + " " + Script()), 2);
    // The time lies inside the run, so the unknown object is what must end it.
    WriteScript("0.5 click NoSuchObject\n");
    EXPECT_EQ(RunGame("--headless --seconds 1 " + Data() + " " + Script()), 2);
    // An input after the run's end would be skipped without a word.
    WriteScript("1.5 tap 540 700\n");
    EXPECT_EQ(RunGame("--headless --seconds 1 " + Data() + " " + Script()), 2);
    // A data directory under a plain file can never be written.
    std::ofstream(dir.path() / "plain") << "x";
    EXPECT_EQ(RunGame("--headless --seconds 1 --data-dir " + (dir.path() / "plain" / "d").string()),
              2);
    EXPECT_EQ(RunGame("--help"), 0);
}

TEST_F(EndToEndTest, AStoreWithLevelsPastTheTablesPlaysEarnsAndKeepsThem) {
    // Seeds the store before any run has made one.
    ReadStore([] {
        engine::PlayerPrefs::SetInt("LevelPartArmStamina", 500);
        engine::PlayerPrefs::SetInt("CurrentExArm", 1);
    });
    const std::string log = (dir.path() / "log.txt").string();
    const int status = std::system((std::string(IDLETRAINER_EXE) + " --headless --seconds 5 " +
                                    Data() + " >/dev/null 2>" + log)
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Stored LevelPartArmStamina = 500 is not an index of the upgrade table"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Stored CurrentExArm = 1 is not an index of the Arm exercises"),
              std::string::npos)
        << text;
    ReadStore([] {
        // A new store starts with 100, so anything above it was earned in these five seconds.
        EXPECT_GT(PlayerPrefSave::GetMoney(), 100.0);  // trained and earned
        // The bad values are reported but stay stored as they were; a lost key would read as the
        // default 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelPartArmStamina", 0), 500);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentExArm", 0), 1);
    });
}

}  // namespace
