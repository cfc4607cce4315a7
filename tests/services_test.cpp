// Analytics lines, the remote configuration, the connectivity watch, crash
// reports and the ad network's settings file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/LocalCrashReporter.h"
#include "engine/platform/LocalRemoteConfig.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Services.h"
#include "engine/time/Time.h"
#include "engine/time/Timers.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/services/AnalyticManager.h"
#include "game/services/CheckInternet.h"
#include "game/services/RemoteConfigManager.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"

using nlohmann::json;

namespace {

// The game with local services on the test's data folder.
class ServicesGameTest : public GameTest {
protected:
    // The queue and the reachability switch are static and outlive a single test, so both are put
    // into a known state before anything launches: nothing queued, network on.
    void SetUp() override {
        GameTest::SetUp();
        engine::MainThreadQueue::Clear();
        engine::Reachability::Force(true);
    }
    // The world is reset first, while the services its objects might still call are installed. The
    // queue is cleared only after the services are gone, so that nothing they posted can run in
    // the next test. Reachability is forced back on because a test may stop halfway with the
    // network off.
    void TearDown() override {
        engine::World::Reset();
        engine::Services::Uninstall();
        engine::MainThreadQueue::Clear();
        engine::Reachability::Force(true);
        GameTest::TearDown();
    }

    // Puts in the analytics and remote configuration a test wants, beside an ad network that never
    // has an ad. The tests call it before Launch, since the start-up steps already talk to the
    // services.
    void Install(std::shared_ptr<engine::AnalyticsService> analytics,
                 std::shared_ptr<engine::RemoteConfigService> remote = nullptr) {
        // With a fill rate of 0 no ad opens, so no ad event adds a line to the analytics file
        // whose lines the tests count.
        engine::LocalAdSettings noAds;
        noAds.fillRate = 0;
        engine::Services::Install({std::make_shared<engine::LocalAdNetwork>(noAds, 1),
                                   std::move(analytics), nullptr, nullptr, std::move(remote)});
    }
    // Steps the game one frame at a time and tests the condition before each step, so one that
    // already holds costs no frame. When the limit runs out it is tested once more and the result
    // returned; callers assert on it, so a timeout fails the test instead of hanging it. At 60
    // frames a second the default of 600 is ten seconds.
    template <class F>
    static bool FramesUntil(F done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) Frames(1);
        return done();
    }

    // Reads the whole file anew on each call. A file that does not exist yet gives an empty list,
    // which lets FramesUntil poll this before the first event is written. A line that is not
    // complete JSON makes parse throw.
    std::vector<json> Lines() const {
        std::vector<json> out;
        std::ifstream in(dir.path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
};

json Param(const char* name, const char* value) {
    return {{"name", name}, {"type", "string"}, {"value", value}};
}
// The overload picks the type tag: an int argument is expected as "int" with a bare number, so a
// level written as the text "5" would not compare equal.
json Param(const char* name, int value) {
    return {{"name", name}, {"type", "int"}, {"value", value}};
}

// Calls the log functions directly, one table row after another, and compares the file with the
// table by index.
TEST_F(ServicesGameTest, EveryEventOperationWritesItsNameAndTypedParametersInOrder) {
    Install(std::make_shared<engine::LocalAnalytics>(dir.path()));
    Launch();
    // Both start-up lines have to be in the file before it is removed. One arriving later would
    // land among the table's lines and shift every index after it.
    ASSERT_TRUE(FramesUntil([&] { return Lines().size() >= 2; }));  // start event, part tab
    // This counts on the analytics opening the file again for the next event. If it kept the old
    // one open, the new lines would go to the removed file and Lines() would find nothing.
    std::filesystem::remove(dir.path() / "analytics.jsonl");
    // The three levels differ so that parameters swapped between arm, leg and body would show. The
    // instance exists only after Launch, so these lines cannot move above it.
    DataManager::instance->LevelArm = 3;
    DataManager::instance->LevelLeg = 4;
    DataManager::instance->LevelBody = 5;
    // The mini-game events take no arguments; the 7 and the "Body" expected below have to come
    // from these saved values.
    PlayerPrefSave::SetIdEnemyCurrent(7);
    PlayerPrefSave::SetCurrentPart(TypePart::Body);

    // The log member is a plain function pointer, so the lambdas in the table cannot capture
    // anything; whatever they need must be a constant or saved state.
    struct Case {
        void (*log)();
        const char* name;
        json params;
    };
    const json levels =
        json::array({Param("levelArm", 3), Param("levelLeg", 4), Param("levelBody", 5)});
    const Case cases[] = {
        {[] { AnalyticManager::LogEvent_ButtonUpgrade(TypePart::Leg, TypeStats::Stamina, 5); },
         "ButtonUpgrade",
         json::array(
             {Param("typePart", "Leg"), Param("typeStats", "Stamina"), Param("levelButton", 5)})},
        {[] { AnalyticManager::LogEventStartGame(); }, "Init_Firebase",
         json::array({Param("total_join", "")})},
        {[] { AnalyticManager::LogEventAdsInter("back idle"); }, "inter_ads",
         json::array({Param("position", "back idle")})},
        {[] { AnalyticManager::LogEventAdsReward(""); }, "reward_ads",
         json::array({Param("position", "")})},
        {[] { AnalyticManager::LogEventAdsOpen(); }, "open_ads", json::array()},
        {[] { AnalyticManager::LogEvent_OpenFightInfo(); }, "OpenFightInfo", levels},
        {[] { AnalyticManager::LogEvent_FightMiniGame(); }, "FightMiniGame", levels},
        {[] { AnalyticManager::LogEvent_ButtonChangePart(); }, "ButtonChangePart",
         json::array({Param("CurrentPart", "Body")})},
        {[] { AnalyticManager::LogEvent_WinMiniGame(); }, "WinMiniGame",
         json::array({Param("idEnemy", 7)})},
        {[] { AnalyticManager::LogEvent_LoseMiniGame(); }, "LoseMiniGame",
         json::array({Param("idEnemy", 7)})},
        {[] { AnalyticManager::LogEvent_DrawMiniGame(); }, "DrawMiniGame",
         json::array({Param("idEnemy", 7)})},
    };
    // No frame runs between the calls and the reading, so each event must be in the file by the
    // time its call returns.
    for (const Case& c : cases) c.log();
    const std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    const std::string user = engine::Device::UniqueIdentifier();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["name"], cases[i].name);
        EXPECT_EQ(lines[i]["params"], cases[i].params) << cases[i].name;
        // The id has been sent by now, so these lines carry it, the repeated "Init_Firebase"
        // included, although the one written at launch has null there.
        EXPECT_EQ(lines[i]["user_id"], user) << cases[i].name;
        // The time differs from run to run, so only its type can be checked.
        EXPECT_TRUE(lines[i]["time"].is_string());
    }
}

TEST_F(ServicesGameTest, StartUpAndTheUpgradePanelReachAnalytics) {
    Install(std::make_shared<engine::LocalAnalytics>(dir.path()));
    Launch();
    ASSERT_TRUE(FramesUntil([&] { return !Lines().empty(); }));
    auto* panel = Find<UIMainIdle>("UIMainIdle");
    ASSERT_TRUE(panel);
    // Income is stopped, the money set far above the price and the level set to 0, so the press
    // buys exactly one level. That makes 1 the expected levelButton below.
    StopIncome();
    PlayerPrefSave::SetMoney(1e6);
    PlayerPrefSave::SetLevelPart(TypePart::Leg, TypeStats::Stamina, 0);
    // The part is chosen before the stat is bought: the tab change writes the second to last line,
    // and the purchase, now for the leg, writes the last.
    panel->ButtonLeg();
    panel->ButtonStamina();
    const std::vector<json> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    // The start event comes when the dependency check answers, which may be
    // before or after the first tab change of the launch.
    std::vector<std::string> names;
    for (const json& l : lines) names.push_back(l["name"]);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Init_Firebase"), 1);
    for (const json& l : lines)
        if (l["name"] == "Init_Firebase") {
            EXPECT_TRUE(l["user_id"].is_null());  // the id is sent right after
        }
    // Counted from the end, because the number and order of the launch lines before these two can
    // vary.
    EXPECT_EQ(lines[lines.size() - 2]["params"], json::array({Param("CurrentPart", "Leg")}));
    EXPECT_EQ(lines.back()["params"],
              json::array({Param("typePart", "Leg"), Param("typeStats", "Stamina"),
                           Param("levelButton", 1)}));
    // The id is random, kept, and not the machine's.
    const std::string id = engine::Device::UniqueIdentifier();
    EXPECT_EQ(id, engine::Device::UniqueIdentifier());
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(lines.back()["user_id"], id);
}

// When the dependency check fails, start-up must end at the error line, without going on to the
// remote configuration or the user id.
TEST_F(ServicesGameTest, AFailedDependencyCheckSetsNothingUp) {
    // A regular file stands where the analytics expects its folder, so nothing can be created
    // inside it, whatever rights the test runs with.
    std::ofstream(dir.path() / "not-a-folder") << "x";
    Install(std::make_shared<engine::LocalAnalytics>(dir.path() / "not-a-folder"),
            std::make_shared<engine::LocalRemoteConfig>(dir.path() / "remote_config.json",
                                                        dir.path() / "none.json"));
    Launch();
    ASSERT_TRUE(FramesUntil([] {
        return engine::Log::Contains(
            "Could not resolve all analytics dependencies: UnavailablePermission");
    }));
    // Half a second more, so that a step wrongly taken after the error would have time to show up.
    Frames(30);
    EXPECT_FALSE(engine::Log::Contains("Fetching data..."));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("DeviceUniqueIdentifier"));
}

TEST_F(ServicesGameTest, TheRemoteConfigurationLogsItsStepsInOrderAndABadFileChangesNothing) {
    // The lines are beginnings of log lines, not whole ones, since some go on with text that
    // varies, such as the fetch time.
    struct Case {
        const char* name;
        const char* file;  // null: no file at all
        std::vector<std::string> lines;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"good",
         R"({"Config_Time": 45})",
         {"Fetching data...", "Remote data loaded and ready for use. Last fetch time ",
          "Load remote config success === assign data "},
         "45"},
        {"not JSON",
         "{ Config_Time: ",
         {"Fetching data...", "remote config ",
          "FetchComplete was unsuccessful\nLastFetchStatus: Failure"},
         std::nullopt},
        {"missing",
         nullptr,
         {"Fetching data...", "remote config ",
          "FetchComplete was unsuccessful\nLastFetchStatus: Failure"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto file = dir.path() / "remote_config.json";
        // The folder is shared by all rounds, so the file of the round before has to go, or the
        // "missing" case would read the broken one.
        std::filesystem::remove(file);
        if (c.file) std::ofstream(file) << c.file;
        auto remote = std::make_shared<engine::LocalRemoteConfig>(file, dir.path() / "none.json");
        Install(std::make_shared<engine::LocalAnalytics>(dir.path()), remote);
        Launch();
        ASSERT_TRUE(FramesUntil([&] { return engine::Log::Contains(c.lines.back()); })) << c.name;
        // The last expected line has been seen; these frames give a repeated or stray one the
        // chance to appear and break the comparison.
        Frames(10);
        // Collects the expected beginnings in the order they were logged, so a missing, doubled or
        // misplaced step makes the lists differ. Each round needs a capture free of the earlier
        // rounds' lines, because "Fetching data..." occurs in all three.
        std::vector<std::string> seen;
        for (const engine::Log::Line& line : engine::Log::Captured())
            for (const std::string& want : c.lines)
                if (line.text.rfind(want, 0) == 0) seen.push_back(want);
        EXPECT_EQ(seen, c.lines) << c.name;
        // The number 45 in the file comes back as the text "45"; after a failed fetch the key has
        // no value at all.
        EXPECT_EQ(remote->GetValue("Config_Time"), c.value) << c.name;
        engine::Services::Uninstall();
    }
}

TEST_F(ServicesGameTest, OfflineFreezesGameTimeWhileRealTimeRuns) {
    Launch();
    auto* watch = Find<CheckInternet>("CheckInternet");
    ASSERT_TRUE(watch);
    // The offline notice is hidden by a scale of zero and shown by a scale of one.
    EXPECT_EQ(watch->transform()->localScale, glm::vec3(0.0f));
    int gameTicks = 0, realTicks = 0;
    // Two equal timers on the two clocks: only the first may stop when the time scale drops to 0.
    engine::Subscription game = engine::Timers::Interval(0.25, [&] { ++gameTicks; });
    engine::Subscription real = engine::Timers::IntervalRealtime(0.25, [&] { ++realTicks; });
    engine::Reachability::Force(false);
    Frames(60);  // the next check finds no network
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(watch->transform()->localScale, glm::vec3(1.0f));
    // Taken after the freeze has been seen, because the game timer may still tick between the
    // network going away and the check that notices it.
    const int frozenGame = gameTicks, frozenReal = realTicks;
    Frames(180);
    EXPECT_EQ(gameTicks, frozenGame);
    // Three seconds hold 12 intervals of 0.25 s; one fewer is accepted, as the frames need not
    // line up with the ticks.
    EXPECT_GE(realTicks, frozenReal + 11);  // every 0.25 s of the 3 s
    engine::Reachability::Force(true);
    Frames(60);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(watch->transform()->localScale, glm::vec3(0.0f));
    Frames(60);
    // One second holds four ticks, of which three are asked for, since the time scale returns to 1
    // somewhere in the frames before.
    EXPECT_GE(gameTicks, frozenGame + 3);
}

// EXPECT_EXIT runs its block in a child process, so the signal and the reporter's handling of it
// never touch the test program. The reports stay on disk for the parent to read. KilledBySignal
// also requires that the child dies of the raised signal and does not exit normally.
TEST(CrashReportsDeathTest, AFatalSignalLeavesAReportWithTheUserIdAndStillEndsTheProcess) {
    PrefsTestDir dir;
    for (const int sig : {SIGSEGV, SIGABRT}) {
        EXPECT_EXIT(
            {
                engine::LocalCrashReporter reporter(dir.path());
                reporter.SetUserId("0b4c-anonymous");
                std::raise(sig);
            },
            testing::KilledBySignal(sig), "");
    }
    std::vector<std::string> reports;
    for (const auto& entry :
         std::filesystem::directory_iterator(engine::LocalCrashReporter::Folder(dir.path()))) {
        std::ifstream in(entry.path());
        reports.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // One report for each signal: the second must not overwrite the first, even when both are
    // written within the same moment.
    ASSERT_EQ(reports.size(), 2u);
    std::sort(reports.begin(), reports.end());
    for (const std::string& r : reports) {
        EXPECT_NE(r.find("user_id: 0b4c-anonymous\n"), std::string::npos) << r;
        EXPECT_NE(r.find("backtrace:\n"), std::string::npos) << r;
    }
    // Which report sorts first depends on its text, so the signal names are looked for in both
    // together.
    EXPECT_NE((reports[0] + reports[1]).find("signal: SIGSEGV"), std::string::npos);
    EXPECT_NE((reports[0] + reports[1]).find("signal: SIGABRT"), std::string::npos);
}

TEST(AdSettings, TheSettingsFileIsReadOrElseTheDefaultsStandWithOneErrorLine) {
    PrefsTestDir dir;
    const auto file = dir.path() / "ads.json";
    struct Case {
        const char* text;  // null: no file
        bool valid;
        double fill;
        bool rewardBeforeClose;
    };
    // A missing file is no error and leaves the defaults, and 7 is brought down to 1.0 without
    // complaint. A wrong type, an unknown order or broken JSON leaves the defaults and logs one
    // line.
    const Case cases[] = {
        {nullptr, true, 1.0, true},
        {R"({"fill_rate": 0.25, "reward_order": "close_first", "fail_to_show": true})", true, 0.25,
         false},
        {R"({"fill_rate": 7})", true, 1.0, true},  // clamped
        {R"({"fill_rate": "all"})", false, 1.0, true},
        {R"({"reward_order": "sometimes"})", false, 1.0, true},
        {"[1, 2", false, 1.0, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.text) std::ofstream(file) << c.text;
        // The capture is emptied just before loading, so the count below covers this one load
        // only.
        engine::Log::ClearCapture();
        const engine::LocalAdSettings s = engine::LocalAdSettings::Load(file);
        EXPECT_EQ(s.fillRate, c.fill) << (c.text ? c.text : "none");
        EXPECT_EQ(s.rewardBeforeClose, c.rewardBeforeClose) << (c.text ? c.text : "none");
        EXPECT_EQ(engine::Log::Captured().size(), c.valid ? 0u : 1u) << (c.text ? c.text : "none");
    }
}

}  // namespace
