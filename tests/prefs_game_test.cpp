// The save store's promise inside the real game: one step is one commit, the
// first launch is saved whole, a failing disk is told to the player.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/SaveWatch.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/presentation/NotiManager.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"
#include "tests/prefs_fault_vfs.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::PlayerPrefs;

// What a separate connection finds on disk for key: "<none>" without a row.
std::string OnDisk(const fs::path& dir, const std::string& key) {
    sqlite3* conn = nullptr;
    std::string result = "<none>";
    sqlite3_open_v2((dir / "prefs.db").c_str(), &conn, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(conn);
    return result;
}

// Runs the game on the fault file system. A SQLite connection keeps the file system it was opened
// with, so Install has to come before anything in the base set-up that opens a store. The fault
// state belongs to the whole process, so TearDown heals it before the base class cleans up, and no
// fault leaks into that or into the next test.
class StoreInGameTest : public GameTest {
protected:
    void SetUp() override {
        fault_vfs::Install();
        GameTest::SetUp();
    }
    void TearDown() override {
        fault_vfs::Heal();
        GameTest::TearDown();
    }

    // The main scene's creation: where the first launch is saved.
    void Start() {
        // The world is emptied and the static listener list cleared because one test calls Start
        // many times; listeners of an earlier round must not hear this one. The build list has to
        // be set before LoadScene(0), which picks from it by index.
        engine::World::Reset();
        GameStateManager::OnStateChanged.clear();
        engine::SceneManager::SetBuildList(GameBuildList(content));
        engine::EventSystem::Install();
        engine::SceneManager::LoadScene(0);
        FramesUntilLoaded(0);
        Frames(2);
    }
};

// Cuts the first launch at a different write each round: with allowed = 0 the first write already
// fails, with 11 the twelfth does. Whatever the cut, the six keys must be on disk together or not
// at all.
TEST_F(StoreInGameTest, FirstLaunchIsSavedWholeOrNotAtAll) {
    const std::vector<std::string> keys{
        "CountPlayGame",     "Money", "Gem", "StaminaCurrentArm", "StaminaCurrentLeg",
        "StaminaCurrentBody"};
    bool sawNone = false, sawAll = false;
    for (int allowed = 0; allowed < 12; ++allowed) {
        const fs::path launchDir = dir.path() / std::to_string(allowed);
        // Opened before the fault is set, so making the store is not cut and the allowed writes
        // are all spent on the launch.
        ASSERT_TRUE(PlayerPrefs::Open(launchDir));
        fault_vfs::FailWrites(SQLITE_FULL, allowed);
        Start();
        PlayerPrefs::Close();  // still failing: what is unsaved is lost, as in a kill
        // Healed only after Close; with a working disk Close would write the pending values and
        // hide the cut.
        fault_vfs::Heal();

        std::size_t saved = 0;
        // Each comparison adds 1 for a key that has a row, so the sum is 0 for nothing saved and 6
        // for everything.
        for (const std::string& key : keys) saved += OnDisk(launchDir, key) != "<none>";
        EXPECT_TRUE(saved == 0 || saved == keys.size())
            << saved << " of the first launch's values saved after " << allowed << " writes";
        sawNone = sawNone || saved == 0;
        sawAll = sawAll || saved == keys.size();
    }
    // Guards the test itself: if the range of allowed writes gave only one outcome, the loop would
    // have passed without ever crossing the commit.
    EXPECT_TRUE(sawNone && sawAll) << "the failing writes never cut the launch";
}

// One prepared store: store fills it through PlayerPrefs, and firstLaunch is the verdict expected
// for it.
struct LaunchCase {
    const char* name;
    std::function<void()> store;
    bool firstLaunch;
};

// A count of 0 still means a new player, but a count stored as a string, or money with no count,
// does not: treating those as new would overwrite a real player's progress with starting values.
TEST_F(StoreInGameTest, OnlyANewPlayersStoreIsAFirstLaunch) {
    const std::vector<LaunchCase> cases{
        {"empty", [] {}, true},
        {"count 0", [] { PlayerPrefs::SetInt("CountPlayGame", 0); }, true},
        {"count 3", [] { PlayerPrefs::SetInt("CountPlayGame", 3); }, false},
        {"unreadable count", [] { PlayerPrefs::SetString("CountPlayGame", "3"); }, false},
        {"money without a count", [] { PlayerPrefs::SetString("Money", "5000"); }, false},
    };
    for (const LaunchCase& c : cases) {
        // Empties the store so that no key of the case before decides this one.
        PlayerPrefs::DeleteAll();
        c.store();
        EXPECT_EQ(PlayerPrefSave::IsFirstLaunch(), c.firstLaunch) << c.name;
    }
    // A player's purse survives a launch that cannot read the count.
    PlayerPrefs::DeleteAll();
    // The string "x" cannot be read as a number, so the launch has to rely on the other values
    // present. Money stays 5000, and the count ends at 1.
    PlayerPrefs::SetString("CountPlayGame", "x");
    PlayerPrefs::SetString("Money", "5000");
    engine::Log::ClearCapture();
    Start();
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 5000.0);
    EXPECT_EQ(PlayerPrefSave::GetCountPlayGame(), 1);
    EXPECT_TRUE(engine::Log::Contains(
        "Stored CountPlayGame is not a number; the player is not taken for a new one"));
}

TEST_F(StoreInGameTest, APurchaseIsOneCommitOfTheLevelAndTheMoney) {
    Launch();
    StopIncome();
    // OnChangeMoney takes a difference, so this brings the purse to exactly 1000 from whatever it
    // held. The commit counter is read afterwards to leave this change out of the count.
    UIController::instance->OnChangeMoney(1000 - PlayerPrefSave::GetMoney());
    const std::size_t commits = fault_vfs::Commits();
    // The purchase costs 9: 1000 becomes 991, and the level becomes 1. Two separate commits would
    // raise the counter by 2 and leave a moment where a kill keeps only one of them.
    UIController::instance->UIMainIdle->ButtonStamina();
    EXPECT_EQ(fault_vfs::Commits(), commits + 1);
    EXPECT_EQ(OnDisk(dir.path(), "LevelPartArmStamina"), "1");
    EXPECT_EQ(OnDisk(dir.path(), "Money"), "991");
}

TEST_F(StoreInGameTest, IdleFramesThatChangeNothingTouchNoFile) {
    Launch();
    StopIncome();
    Frames(2 * 60);  // stamina full again
    // Taken once stamina has stopped rising, as each real change is a write. The counter includes
    // lock calls, so even a query answered from SQLite's page cache would show here.
    const std::size_t accesses = fault_vfs::Accesses();
    Frames(3 * 60);  // recovery ticks at the maximum, the HUD reading every frame
    EXPECT_EQ(fault_vfs::Accesses(), accesses);
}

// Follows the notice over time: shown after 1 frame, gone after 181, shown again after 301, while
// the disk keeps the old value and the game uses the new one.
TEST_F(StoreInGameTest, WhileSavingFailsThePlayerIsToldAndTheValuesFollowLater) {
    Launch();
    StopIncome();
    ASSERT_FALSE(NotiManager::instance->isShowNoti);
    fault_vfs::FailWrites(SQLITE_FULL);
    UIController::instance->OnChangeMoney(1000 - PlayerPrefSave::GetMoney());
    Frames(1);
    EXPECT_TRUE(NotiManager::instance->isShowNoti);
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Progress can't be saved: the disk is full");
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 1000.0);  // the game plays on with it

    Frames(3 * 60);  // the first notice has gone; the next one follows
    EXPECT_FALSE(NotiManager::instance->isShowNoti);
    Frames(2 * 60);
    EXPECT_TRUE(NotiManager::instance->isShowNoti);
    EXPECT_NE(OnDisk(dir.path(), "Money"), "1000");

    fault_vfs::Heal();
    // A little over one second of frames, enough for one retry to fall inside it.
    Frames(70);  // the next retry
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(OnDisk(dir.path(), "Money"), "1000");
    // Longer than the gap between the two notices above, so a notice that still repeated would be
    // seen.
    Frames(5 * 60);
    EXPECT_FALSE(NotiManager::instance->isShowNoti);
}

// Alone with the notice line, where nothing else writes: the retries alone
// bring the values to disk.
class SaveWatchTest : public WorldTest {
protected:
    // Builds by hand the few objects the notice needs. The store is opened before SaveWatch
    // exists, and one frame runs on a working disk before a test sets its fault.
    void SetUp() override {
        fault_vfs::Install();
        WorldTest::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        LoadEmptyMainScene();
        GameObject* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        noti = canvas->AddComponent<NotiManager>();
        noti->txtDes =
            engine::CreateUIObject("txtDes", canvas->transform())->AddComponent<engine::Text>();
        noti->posFrom = engine::CreateUIObject("from", canvas->transform())->transform();
        noti->posTo = engine::CreateUIObject("to", canvas->transform())->transform();
        GameObject::Create("SaveWatch")->AddComponent<SaveWatch>();
        Frames(1);
    }
    void TearDown() override {
        fault_vfs::Heal();
        WorldTest::TearDown();
    }

    PrefsTestDir dir;
    NotiManager* noti = nullptr;
};

// Uses SQLITE_BUSY, where the test above uses SQLITE_FULL, so the other wording of the notice is
// checked too.
TEST_F(SaveWatchTest, RetriesEverySecondAndTellsThePlayerUntilTheWriteGoesThrough) {
    fault_vfs::FailWrites(SQLITE_BUSY);
    PlayerPrefs::SetInt("IdEnemyCurrent", 3);
    Frames(1);
    EXPECT_EQ(noti->txtDes->text, "Progress can't be saved: the file is in use");
    // Failed writes do not raise this counter, so it must stand still through five seconds of
    // retries and then go up by exactly one.
    const std::size_t commits = fault_vfs::Commits();
    Frames(5 * 60);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(fault_vfs::Commits(), commits);

    fault_vfs::Heal();
    Frames(61);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(OnDisk(dir.path(), "IdEnemyCurrent"), "3");
    EXPECT_EQ(fault_vfs::Commits(), commits + 1);
    // Cleared so that a later notice would show as new text; the old text would otherwise look the
    // same as a repeated one.
    noti->txtDes->text.clear();
    Frames(10 * 60);
    EXPECT_EQ(noti->txtDes->text, "");  // told no more
}

// The game binary itself: the folder lock and the unwritable store end in
// exit 2 with the reason, before any play.
TEST(StoreLaunchTest, ASecondGameOnTheFolderExitsWith2) {
    // A child process holds the folder while the real binary is started on it. The pipe is made
    // before the fork so that both sides share it.
    PrefsTestDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    ASSERT_NE(first, -1);
    if (first == 0) {
        // The byte is sent only after Open has returned, so once the parent reads 'y' the lock is
        // held. The child then sleeps with the store open until it is killed.
        const char opened = PlayerPrefs::Open(dir.path()) ? 'y' : 'n';
        (void)!write(ready[1], &opened, 1);
        pause();
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, 'y');

    const fs::path err = dir.path() / "stderr.txt";
    // The one-second limit ends the run if the game starts after all. The error output goes to a
    // file so the reason can be read back.
    const std::string command = std::string(IDLETRAINER_EXE) +
                                " --headless --seconds 1 --data-dir " + dir.path().string() +
                                " >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    // The child is killed and reaped before the checks on the result, so a failure there leaves no
    // sleeping process behind.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(err);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("already running on this data folder"), std::string::npos) << text;
}

}  // namespace
