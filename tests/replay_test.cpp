// Recorded runs: every applied input is written as a script that replays
// the run to the same saved state.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputScript.h"
#include "game/core/PlayerPrefSave.h"
#include "tests/game_run.h"
#include "tests/world_fixture.h"

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ReplayRunTest : public GameRunTest {
protected:
    // Arm stats 4, 4, 3 (part level 3): one weight level makes part level 4,
    // a new muscle value. Legs and body at the first caps, money to spend.
    static void Preset() {
        PlayerPrefSave::SetCountPlayGame(1);
        PlayerPrefSave::SetMoney(100000);
        for (TypePart part : kAllParts)
            for (TypeStats stat : kAllStats) PlayerPrefSave::SetLevelPart(part, stat, 5);
        PlayerPrefSave::SetLevelPart(TypePart::Arm, TypeStats::Stamina, 4);
        PlayerPrefSave::SetLevelPart(TypePart::Arm, TypeStats::Speed, 4);
        PlayerPrefSave::SetLevelPart(TypePart::Arm, TypeStats::Weight, 3);
    }
    // Every row of prefs.db as it reads, but the install's random id.
    std::map<std::string, std::string> Saved() const {
        std::map<std::string, std::string> rows;
        sqlite3* db = nullptr;
        const auto file = (dir.path() / "prefs.db").string();
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* row = nullptr;
            sqlite3_prepare_v2(db, "SELECT key, kind, CAST(value AS TEXT) FROM prefs", -1, &row,
                               nullptr);
            while (row && sqlite3_step(row) == SQLITE_ROW) {
                auto text = [&](int i) {
                    const unsigned char* t = sqlite3_column_text(row, i);
                    return std::string(t ? reinterpret_cast<const char*>(t) : "");
                };
                if (text(0) != "DeviceUniqueIdentifier") rows[text(0)] = text(1) + " " + text(2);
            }
            sqlite3_finalize(row);
        }
        sqlite3_close(db);
        return rows;
    }
};

TEST_F(ReplayRunTest, ARecordedRunOfTapsAPurchaseAMilestoneAndAMatchReplaysToTheSameStore) {
    Store(Preset);
    const auto record = dir.path() / "record.txt";
    // Taps on the gym, a purchase, the network going and coming back, the
    // milestone popup's no-thanks, a match won on green taps (the third
    // press, after the match, lands on the empty screen) and its page.
    const std::string script =
        "3.0 tap 540 900\n3.2 tap 540 900\n4.0 click btnWeight\n5.0 offline\n5.5 online\n"
        "7.0 click UIMuscleUp/btnNotks\n9.0 click btnTournament\n10.5 click btnFight\n"
        "14.0 click objButtonToss\n17.1 click objButtonToss\n20.2 click objButtonToss\n"
        "24.0 click objWin/btnNoThankWin\n";
    ASSERT_EQ(Run("--seed 5 --seconds 26 --record " + record.string(), script), 0) << log;
    const auto played = Saved();
    EXPECT_EQ(played.at("LevelPartArmWeight").back(), '4');
    EXPECT_EQ(played.at("IdEnemyCurrent").back(), '1') << "the match was won";
    EXPECT_EQ(Count(log, "Show Scene Tranform"), 1u);

    // A fresh store with the same start, the record as the only input.
    const std::string text = ReadFile(record);
    EXPECT_NE(text.find("click UIMuscleUp/btnNotks"), std::string::npos) << text;
    std::filesystem::remove(dir.path() / "prefs.db");
    std::filesystem::remove(dir.path() / "prefs.db-wal");
    std::filesystem::remove(dir.path() / "prefs.db-shm");
    Store(Preset);
    std::ofstream(dir.path() / "replay.txt") << text;
    ASSERT_EQ(Run("--seed 5 --seconds 26 --script " + (dir.path() / "replay.txt").string()), 0)
        << log;
    EXPECT_EQ(Saved(), played) << text;
}

// Window input reaches the recorder the same way as scripted input: through
// the frame's applied pointer events, in screen pixels of any window size.
class RecorderTest : public WorldTest {};

TEST_F(RecorderTest, KeysAreWrittenAsKeyCommandsAtTheirFrameTimes) {
    PrefsTestDir dir;
    const auto file = dir.path() / "record.txt";
    ASSERT_TRUE(engine::InputRecorder::Start(file, "test"));
    Frames(30);
    engine::Input::QueueKeyDown(engine::Input::Key::F5);
    Frames(30);
    engine::Input::QueueKeyDown(engine::Input::Key::F3);
    Frames(1);
    EXPECT_TRUE(engine::InputRecorder::Stop());

    const engine::InputScriptParse parsed = engine::LoadInputScript(file);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 2u) << ReadFile(file);
    EXPECT_EQ(parsed.commands[0].kind, engine::ScriptCommand::Kind::Key);
    EXPECT_EQ(parsed.commands[0].key, engine::Input::Key::F5);
    EXPECT_NEAR(parsed.commands[0].time, 31.0 / 60, 1e-6);
    EXPECT_EQ(parsed.commands[1].key, engine::Input::Key::F3);
    EXPECT_NEAR(parsed.commands[1].time, 61.0 / 60, 1e-6);
}

TEST_F(RecorderTest, WindowPressesAreWrittenInTheReferenceSpaceAtTheirFrameTimes) {
    PrefsTestDir dir;
    const auto file = dir.path() / "record.txt";
    const glm::vec2 before = engine::Input::screenSize;
    engine::Input::screenSize = {540.0f, 960.0f};
    ASSERT_TRUE(engine::InputRecorder::Start(file, "test"));
    Frames(30);
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Down, {270.0f, 240.0f}});
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Move, {300.0f, 250.0f}});
    Frames(1);
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Up, {300.0f, 250.0f}});
    Frames(59);
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Down, {54.0f, 96.0f}});
    Frames(1);
    EXPECT_TRUE(engine::InputRecorder::Stop());
    engine::Input::screenSize = before;

    const engine::InputScriptParse parsed = engine::LoadInputScript(file);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 2u) << ReadFile(file);
    const struct {
        double time;
        float x, y;
    } expected[] = {{31.0 / 60, 540, 480}, {91.0 / 60, 108, 192}};
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::ScriptCommand& c = parsed.commands[i];
        EXPECT_EQ(c.kind, engine::ScriptCommand::Kind::Tap);
        EXPECT_NEAR(c.time, expected[i].time, 1e-6);
        EXPECT_NEAR(c.x, expected[i].x, 1e-3);
        EXPECT_NEAR(c.y, expected[i].y, 1e-3);
    }
}

}  // namespace
