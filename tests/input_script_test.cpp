/*
 * Checks timed input scripts from raw text to the presses they cause in a running application.
 * ParseInputScript turns each command line into a ScriptCommand, or fails with one exact error and
 * no commands; LoadInputScript does the same for a file on disk. InputScriptPlayer then releases
 * the parsed commands as the clock passes their times. The last tests put the commands into an
 * AppRun and let Application::Run play them against a small canvas, reading the outcome from click
 * counts, the log and a component that watches keys.
 */
#include "engine/platform/InputScript.h"

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/world_fixture.h"

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

// One accepted line and the fields it must produce. A row stops at the last field its command
// uses, and the defaults stand for the rest, so the comparisons also prove that the parser leaves
// unused fields zero or empty.
struct GoodLine {
    const char* text;
    double time;
    Kind kind;
    float x = 0, y = 0;
    const char* path = "";
    double duration = 0;
    Input::Key key{};
};

TEST(InputScriptTest, ParsesEveryCommandForm) {
    // The rows include both ends of the tap range (0 and 1080 by 1920), tabs and repeated spaces
    // between words, a trailing carriage return, and an exponent: 1e1 is read as 10.
    const GoodLine cases[] = {
        {"2.0 tap 540 960", 2.0, Kind::Tap, 540, 960},
        {"0 tap 0 0", 0, Kind::Tap, 0, 0},
        {"1 tap 1080 1920", 1, Kind::Tap, 1080, 1920},
        {" \t7.25\ttap  10.5  20 \r", 7.25, Kind::Tap, 10.5f, 20},
        {"2.5 click UIMuscleUp/btnNotks", 2.5, Kind::Click, 0, 0, "UIMuscleUp/btnNotks"},
        {"3.0 hold btnStamina 1.2", 3.0, Kind::Hold, 0, 0, "btnStamina", 1.2},
        {"4.0 offline", 4.0, Kind::Offline},
        {"5 online", 5.0, Kind::Online},
        {"1e1 online", 10.0, Kind::Online},
        {"6 key F3", 6.0, Kind::Key, 0, 0, "", 0, Input::Key::F3},
        {"6.5 key F5", 6.5, Kind::Key, 0, 0, "", 0, Input::Key::F5},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        InputScriptParse parse = ParseInputScript(c.text);
        // These two ASSERTs leave the test on failure, so commands[0] below is not read from an
        // empty list.
        ASSERT_TRUE(parse.ok()) << parse.error;
        ASSERT_EQ(parse.commands.size(), 1u);
        const ScriptCommand& command = parse.commands[0];
        EXPECT_EQ(command.time, c.time);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.x, c.x);
        EXPECT_EQ(command.y, c.y);
        EXPECT_EQ(command.path, c.path);
        // Compared without tolerance: 1.2 has no exact binary form, so the parser must round it to
        // the same double as the compiler does.
        EXPECT_EQ(command.duration, c.duration);
        EXPECT_EQ(command.key, c.key);
        EXPECT_EQ(command.line, 1);
    }
}

TEST(InputScriptTest, RejectsBadLinesWithExactError) {
    // The full message is compared, so a change of wording in the parser has to be made here too.
    // Some less obvious rows: 1e400 is too large for a double and counts as not finite, command
    // and key names are case-sensitive, and a # after a command is not a comment but extra words,
    // which break the expected form.
    const std::pair<const char*, const char*> cases[] = {
        {"abc tap 1 2", "script line 1: time 'abc' is not a finite number >= 0"},
        {"-1 online", "script line 1: time '-1' is not a finite number >= 0"},
        {"nan online", "script line 1: time 'nan' is not a finite number >= 0"},
        {"inf online", "script line 1: time 'inf' is not a finite number >= 0"},
        {"1e400 online", "script line 1: time '1e400' is not a finite number >= 0"},
        {"2.0s online", "script line 1: time '2.0s' is not a finite number >= 0"},
        {"2,5 online", "script line 1: time '2,5' is not a finite number >= 0"},
        {"2.0", "script line 1: missing command after the time"},
        {"2.0 jump", "script line 1: unknown command 'jump'"},
        {"2.0 TAP 1 2", "script line 1: unknown command 'TAP'"},
        {"2.0 tap 1", "script line 1: expected 'TIME tap X Y'"},
        {"2.0 tap 1 2 3", "script line 1: expected 'TIME tap X Y'"},
        {"2.0 tap 1 2 # note", "script line 1: expected 'TIME tap X Y'"},
        {"2.0 tap 1080.5 2", "script line 1: tap X '1080.5' is not a number in [0, 1080]"},
        {"2.0 tap 1,5 2", "script line 1: tap X '1,5' is not a number in [0, 1080]"},
        {"2.0 tap 1 -1", "script line 1: tap Y '-1' is not a number in [0, 1920]"},
        {"2.0 tap 1 nan", "script line 1: tap Y 'nan' is not a number in [0, 1920]"},
        {"2.0 click", "script line 1: expected 'TIME click PATH'"},
        {"2.0 click a b", "script line 1: expected 'TIME click PATH'"},
        {"2.0 hold btnStamina", "script line 1: expected 'TIME hold PATH SECONDS'"},
        {"2.0 hold btnStamina 0", "script line 1: hold duration '0' is not a finite number > 0"},
        {"2.0 hold btnStamina -1", "script line 1: hold duration '-1' is not a finite number > 0"},
        {"2.0 hold btnStamina inf",
         "script line 1: hold duration 'inf' is not a finite number > 0"},
        {"2.0 offline now", "script line 1: expected 'TIME offline'"},
        {"2.0 online now", "script line 1: expected 'TIME online'"},
        {"2.0 key", "script line 1: expected 'TIME key NAME'"},
        {"2.0 key F5 F3", "script line 1: expected 'TIME key NAME'"},
        {"2.0 key f5", "script line 1: key 'f5' is not F3 or F5"},
        {"2.0 key Escape", "script line 1: key 'Escape' is not F3 or F5"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        InputScriptParse parse = ParseInputScript(text);
        EXPECT_FALSE(parse.ok());
        EXPECT_EQ(parse.error, error);
        // One bad line must leave no commands behind, so a caller can't start half a script.
        EXPECT_TRUE(parse.commands.empty());
    }
}

// A run that quits at --seconds would skip these silently.
TEST(InputScriptTest, InputsDueAfterTheRunsEndAreFaults) {
    struct Case {
        const char* text;
        double runSeconds;
        const char* error;  // empty: the script is fine
    };
    // The end of the run is inclusive, and a hold is judged by its release: 8 + 2 = 10 fits a 10 s
    // run, 9 + 1.5 = 10.5 does not. A run length of 0 sets no end, which is why 11 passes there.
    // Even then 1e308 + 1e308 overflows to infinity and is refused.
    const Case cases[] = {
        {"10 online", 10, ""},
        {"11 online", 0, ""},
        {"8 hold btnStamina 2", 10, ""},
        {"10.5 online", 10, "script line 1: time 10.5 is past the end of the run at 10 s"},
        {"1 online\n12 tap 1 1", 10, "script line 2: time 12 is past the end of the run at 10 s"},
        {"9 hold btnStamina 1.5", 10,
         "script line 1: hold ends at 10.5, past the end of the run at 10 s"},
        {"1e308 hold btnStamina 1e308", 0,
         "script line 1: hold ends at a time that is not finite (1e+308 + 1e+308)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InputScriptParse parse = ParseInputScript(c.text, c.runSeconds);
        EXPECT_EQ(parse.error, c.error);
        // Each script here has at least one command, so an empty list must go together with an
        // error.
        EXPECT_EQ(parse.commands.empty(), !parse.ok());
    }
}

TEST(InputScriptTest, ReportsFirstBadLineCountingCommentsAndBlanks) {
    InputScriptParse parse = ParseInputScript(
        "# warm-up\n"
        "\n"
        "1 online\r\n"
        "  # indented comment\n"
        "2 jump\n"
        "3 tap 9999 0\n");
    EXPECT_EQ(parse.error, "script line 5: unknown command 'jump'");
    EXPECT_TRUE(parse.commands.empty());
}

TEST(InputScriptTest, EmptyAndCommentOnlyScriptsAreValid) {
    for (const char* text : {"", "\n\n", "# nothing yet\n   \n"}) {
        InputScriptParse parse = ParseInputScript(text);
        EXPECT_TRUE(parse.ok()) << parse.error;
        EXPECT_TRUE(parse.commands.empty());
    }
}

TEST(InputScriptTest, SortsByTimeKeepingFileOrderForEqualTimes) {
    InputScriptParse parse = ParseInputScript(
        "3 online\n"
        "1 click a\n"
        "3 offline\n"
        "1 click b\n"
        "2 tap 1 2");
    ASSERT_TRUE(parse.ok()) << parse.error;
    std::vector<int> lines;
    for (const ScriptCommand& command : parse.commands) lines.push_back(command.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 5, 1, 3}));
}

TEST(InputScriptTest, LoadsFileAndNamesUnreadableOnes) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / "input_script_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "run.script";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the load below reads the file.
    std::ofstream(file) << "# run\n2.5 click btnStamina\n";

    InputScriptParse loaded = LoadInputScript(file);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    ASSERT_EQ(loaded.commands.size(), 1u);
    EXPECT_EQ(loaded.commands[0].path, "btnStamina");
    EXPECT_EQ(loaded.commands[0].line, 2);

    InputScriptParse missing = LoadInputScript(dir / "missing.script");
    EXPECT_EQ(missing.error, "cannot read script file '" + (dir / "missing.script").string() + "'");
    InputScriptParse directory = LoadInputScript(dir);
    EXPECT_EQ(directory.error, "cannot read script file '" + dir.string() + "': it is a directory");
}

TEST(InputScriptPlayerTest, HandsOutEachCommandOnceWhenItsTimeComes) {
    InputScriptParse parse = ParseInputScript(
        "1 tap 1 1\n"
        "2 click a\n"
        "2 click b\n"
        "3 offline\n");
    ASSERT_TRUE(parse.ok()) << parse.error;
    InputScriptPlayer player(parse.commands);

    // TakeDue gets the current time and returns what has come due since the last call. A command
    // is due at exactly its own time, and asking again at that same time returns nothing.
    EXPECT_TRUE(player.TakeDue(0.5).empty());
    EXPECT_EQ(player.TakeDue(1.0).size(), 1u);
    EXPECT_TRUE(player.TakeDue(1.0).empty());

    // Both commands at time 2 come out together in file order, while the one at 3 stays queued, so
    // the player is not finished yet.
    std::vector<ScriptCommand> due = player.TakeDue(2.5);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].path, "a");
    EXPECT_EQ(due[1].path, "b");
    EXPECT_FALSE(player.Finished());

    // A long frame releases everything that fell inside it.
    EXPECT_EQ(player.TakeDue(100).size(), 1u);
    EXPECT_TRUE(player.Finished());
    EXPECT_TRUE(player.TakeDue(200).empty());
}

// A click or hold on an object that is inactive at its time still presses
// where the object would be, and says so with the script line; the run goes
// on and exits 0.
class ScriptRunTest : public WorldTest {
protected:
    // The base set-up runs first, then the scene is loaded, and the canvas is created after that
    // because MakeButton parents its buttons to it.
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
        EventSystem::Install();
        canvas = CreateUIObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
    }
    Button* MakeButton(const std::string& name, glm::vec2 at) {
        GameObject* o = CreateUIObject(name, canvas->transform());
        RectOf(o)->Anchor({0, 0}, at, {200, 100});
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    }
    GameObject* canvas = nullptr;
};

TEST_F(ScriptRunTest, InactiveTargetsAreWarnedAboutAndTheRunGoesOn) {
    int shownClicks = 0;
    Button* shown = MakeButton("shown", {300, 300});
    shown->onClick.AddListener([&shownClicks] { ++shownClicks; });
    // Placed 400 units from the shown button, twice a button's width, so a press where this one
    // would be can't land on the other and raise its count.
    MakeButton("hidden", {700, 300})->gameObject()->SetActive(false);
    // The targets are given both as a bare name and as a path from the canvas, and the warnings
    // below must quote them as written.
    InputScriptParse parse = ParseInputScript(
        "0.1 click shown\n"
        "0.2 click Canvas/hidden\n"
        "0.3 hold hidden 0.1\n");
    ASSERT_TRUE(parse.ok()) << parse.error;
    AppRun run;
    // The hold ends at 0.3 + 0.1 = 0.4, so the whole script fits inside the run.
    run.seconds = 0.5;
    run.script = parse.commands;

    EXPECT_EQ(Application::Run(run), 0);
    EXPECT_EQ(shownClicks, 1);
    // The active button must not be warned about; without this check, a warning on every click
    // would pass.
    EXPECT_FALSE(
        Log::Contains("script line 1: warning: 'shown' is inactive; pressed where it would be"));
    EXPECT_TRUE(Log::Contains(
        "script line 2: warning: 'Canvas/hidden' is inactive; pressed where it would be"));
    EXPECT_TRUE(
        Log::Contains("script line 3: warning: 'hidden' is inactive; pressed where it would be"));
}

// A scripted key is down for exactly one frame, as a key press from the
// window is.
TEST_F(ScriptRunTest, AKeyCommandPressesThatKeyForOneFrame) {
    // Notes the time and key on each frame where a key reads as newly down. A press reported on
    // two frames would add a second entry and break the count of two below.
    struct KeyWatch : Component {
        std::vector<std::pair<double, Input::Key>> downs;
        void Update() override {
            for (Input::Key key : {Input::Key::F3, Input::Key::F5})
                if (Input::GetKeyDown(key)) downs.emplace_back(Time::unscaledTime, key);
        }
    };
    auto* watch = GameObject::Create("watch")->AddComponent<KeyWatch>();
    InputScriptParse parse = ParseInputScript("0.2 key F5\n0.3 key F3\n");
    ASSERT_TRUE(parse.ok()) << parse.error;
    AppRun run;
    run.seconds = 0.5;
    run.script = parse.commands;

    EXPECT_EQ(Application::Run(run), 0);
    ASSERT_EQ(watch->downs.size(), 2u);
    EXPECT_EQ(watch->downs[0].second, Input::Key::F5);
    // A command waits for the first frame at or after its time, so the press may be seen slightly
    // late. At 60 frames a second one frame is about 0.017 s, within the 0.02 allowed.
    EXPECT_NEAR(watch->downs[0].first, 0.2, 0.02);
    EXPECT_EQ(watch->downs[1].second, Input::Key::F3);
    EXPECT_NEAR(watch->downs[1].first, 0.3, 0.02);
}

}  // namespace
}  // namespace engine
