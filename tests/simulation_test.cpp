// The bot that plays the real game: its settings files and whole runs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/core/GameFolders.h"
#include "game/sim/BotProfile.h"
#include "tests/game_run.h"
#include "tests/picture.h"
#include "tests/prefs_test_dir.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing output fails the text
// searches below instead of throwing.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BotProfileTest, ShippedBotsLoadAndEveryFaultNamesItsLine) {
    for (const char* name : {"idle", "casual", "active"})
        EXPECT_TRUE(LoadBotProfile(GameFolders::ShippedContentDir(), name).ok()) << name;

    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"{\n  \"taps_per_second\": 2,\n  \"tap_per_second\": 3\n}",
         "bots/b.json:3: 'tap_per_second' is no bot setting (a misspelling?)"},
        {"{\n  \"buy\": \"richest\"\n}",
         "bots/b.json:2: 'buy' must be \"never\", \"cheapest\" or \"income_per_price\""},
        {"{\n\n  \"taps_per_second\": 50\n}",
         "bots/b.json:3: 'taps_per_second' must be a number from 0 to 10"},
        {"{\"fight\": \"yes\"}", "bots/b.json:1: 'fight' must be true or false"},
        {"{\"aim_spread\": -1}", "bots/b.json:1: 'aim_spread' must be a number from 0 to 1000"},
        {"[1, 2]", "bots/b.json:1: is not a JSON object"},
        {"{\"buy\": ", "bots/b.json:1: is not a JSON object"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps b.json the only bot in it, so checking the whole folder
        // must give the same single fault as loading that bot.
        PrefsTestDir dir;
        std::filesystem::create_directories(dir.path() / "bots");
        std::ofstream(dir.path() / "bots" / "b.json") << c.text;
        const BotProfileLoad load = LoadBotProfile(dir.path(), "b");
        // Asserted rather than expected, because the next line reads the first fault and must not
        // do so on an empty list.
        ASSERT_EQ(load.faults.size(), 1u) << c.text;
        EXPECT_EQ(load.faults[0], c.fault);
        EXPECT_EQ(CheckBotProfiles(dir.path()), load.faults);
    }
}

class SimulationRunTest : public GameRunTest {
protected:
    // Runs the real executable for 0.25 hours, 900 seconds of play, always with seed 3, so two
    // calls differ only in what the caller passes. The results go to the folder named by out and
    // the console text to a .txt file beside it. Returns the exit code, or -1 if the process did
    // not exit normally.
    int Simulate(const std::string& out, const std::string& args = "",
                 const std::string& bot = "active") {
        const std::string command = std::string(IDLETRAINER_EXE) + " --simulate --bot " + bot +
                                    " --hours 0.25 --seed 3 --out " + (dir.path() / out).string() +
                                    " " + args + " >" + (dir.path() / (out + ".txt")).string() +
                                    " 2>&1";
        const int status = std::system(command.c_str());
        // Replaced by each run and read before returning, so the log shown with a failed check
        // belongs to the latest call.
        log = ReadFile(dir.path() / (out + ".txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SimulationRunTest, ABotClimbsTheLadderAndTheSameSeedGivesTheSameRun) {
    ASSERT_EQ(Simulate("a"), 0) << log;
    // A quarter hour of attentive play wins the first matches.
    EXPECT_NE(log.find("   1  "), std::string::npos) << log;
    const std::string ladder = ReadFile(dir.path() / "a" / "ladder.csv");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // header and that the first step beaten is Barrel Bob.
    EXPECT_EQ(ladder.rfind("step,beaten,reached_at_seconds,reached_at,since_previous_seconds\n1,"
                           "Barrel Bob,",
                           0),
              0u)
        << ladder;
    const std::string matches = ReadFile(dir.path() / "a" / "matches.csv");
    EXPECT_NE(matches.find("\n0,Barrel Bob,1,"), std::string::npos) << matches;
    EXPECT_EQ(ReadFile(dir.path() / "a" / "plot.svg").rfind("<svg", 0), 0u);

    // The same arguments with another output folder; the tables must then agree to the last
    // character.
    ASSERT_EQ(Simulate("b"), 0) << log;
    for (const char* file : {"ladder.csv", "timeline.csv", "matches.csv"})
        EXPECT_EQ(ReadFile(dir.path() / "a" / file), ReadFile(dir.path() / "b" / file)) << file;

    // Nobody watches a bot's run, so its crowd and kegs sleep; a run that
    // takes a picture wakes them and must still play the same game.
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    // The picture is taken at 600 of the 900 seconds, so the run continues well past it and a
    // change caused by drawing would still reach the tables.
    ASSERT_EQ(Simulate("c", "--screenshot " + (dir.path() / "c.png").string() + " --at 600"), 0)
        << log;
    for (const char* file : {"ladder.csv", "timeline.csv", "matches.csv"})
        EXPECT_EQ(ReadFile(dir.path() / "a" / file), ReadFile(dir.path() / "c" / file)) << file;
}

// The exit code tells the two refusals apart: 2 for a bot name that does not exist, 3 for a bot
// file with a fault.
TEST_F(SimulationRunTest, AnUnknownOrBrokenBotStopsTheRunBeforeItStarts) {
    EXPECT_EQ(Simulate("x", "", "nobody"), 2);
    EXPECT_NE(log.find("--bot: no bot 'nobody'"), std::string::npos) << log;
    // The full shipped content is copied and a single file replaced, so that the bot's file is the
    // only thing the run can object to.
    const auto copy = dir.path() / "content";
    std::filesystem::copy(GameFolders::ShippedContentDir(), copy,
                          std::filesystem::copy_options::recursive);
    // The unknown key stands on the second line of the text, which is the line number the message
    // has to give.
    std::ofstream(copy / "bots" / "active.json") << "{\n  \"think_second\": 1\n}\n";
    EXPECT_EQ(Simulate("x", "--content " + copy.string()), 3);
    EXPECT_NE(log.find("bots/active.json:2: 'think_second' is no bot setting"), std::string::npos)
        << log;
}

}  // namespace
