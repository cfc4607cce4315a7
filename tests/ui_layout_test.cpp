// Screens as data: the layout files' checks and a layout edit on screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/scenes/Scenes.h"
#include "content/scenes/UiKit.h"
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameFolders.h"
#include "tests/game_run.h"
#include "tests/gltf_fixture.h"
#include "tests/picture.h"
#include "tests/world_fixture.h"

namespace {

// A file that cannot be opened gives an empty text, not an error. In Edit that shows up as a
// failed search for the text to replace.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

int LineOf(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    return at == std::string::npos
               ? 0
               : 1 + static_cast<int>(
                         std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

class UiLayoutTest : public GameRunTest {
protected:
    // A copy of the shipped content with one edit of the upgrade panel's
    // file; returns the edited text.
    std::string Edit(const std::string& from, const std::string& to,
                     const std::string& screen = "upgrade_panel.json") {
        // The copy is made afresh each time, so edits don't pile up and a case sees its own fault
        // alone.
        std::filesystem::remove_all(copy());
        std::filesystem::copy(GameFolders::ShippedContentDir(), copy(),
                              std::filesystem::copy_options::recursive);
        const auto file = copy() / "ui" / screen;
        std::string text = ReadFile(file);
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // Replaces the first match and no other. Without a match the test is marked as failed and
        // the file is written back unchanged.
        if (at != std::string::npos) text.replace(at, from.size(), to);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the caller checks or runs the copy.
        std::ofstream(file) << text;
        return text;
    }
    std::filesystem::path copy() const { return dir.path() / "content"; }
};

TEST_F(UiLayoutTest, EveryFaultOfAScreenFileNamesItsLine) {
    // The shipped files must have no fault to begin with; otherwise the single fault expected of
    // each edit below would prove nothing.
    EXPECT_EQ(CheckScreenLayouts(GameFolders::ShippedContentDir()), std::vector<std::string>{});
    const struct {
        const char* from;
        const char* to;
        const char* marker;  // the line the fault must name
        // A part of the message, looked for anywhere in it.
        const char* fault;
    } cases[] = {
        {"\"name\": \"btnStamina\"", "\"name\": \"btnStamna\"", "\"btnStamna\"",
         "'btnStamna' is no name the screen knows; did you mean 'btnStamina'?"},
        {"\"name\": \"iconNotiFight\"", "\"name\": \"badge\"", "",
         "no object 'iconNotiFight' (the screen wires it)"},
        {"\"size\": [1040, 380]", "\"size\": [1040]", "\"size\": [1040]",
         "'parentButtonUpgrade': 'size' must be 2 numbers"},
        {"\"size\": [1040, 380]", "\"size\": [1e999, 380]", "", "not JSON"},
        {"\"slideIn\": [0, -420]", "\"slidein\": [0, -420]", "\"slidein\"",
         "'parentButtonUpgrade': 'slidein' is no setting of a screen object"},
        {"\"sprite\": \"icon_fight\"", "\"sprite\": \"icon_fihgt\"", "icon_fihgt",
         "'btnTournament': no sprite 'icon_fihgt'"},
        {"{\"sprite\": \"badge_red\"}", "{\"sprite\": \"badge_red\", \"colour\": [1, 0, 0]}",
         "\"colour\": [1, 0, 0]", "'iconNotiFight': 'colour' must be 4 numbers from 0 to 1 (RGBA)"},
        {"\"size\": [1040, 380]", "\"size\": [1040, 380], \"scale\": 0", "\"scale\"",
         "'parentButtonUpgrade': 'scale' must be a number above 0, up to 100"},
        {"\"size\": [1040, 380]", "\"size\": [1040, 380], \"anchorMax\": [1]", "\"anchorMax\"",
         "'parentButtonUpgrade': 'anchorMax' must be 2 numbers"},
        {"{\"sprite\": \"icon_bg_default\"}", "{\"sprite\": \"icon_bg_default\", \"hitSize\": 144}",
         "\"hitSize\"", "'imgBgIcon': image 'hitSize' must be 2 numbers"},
        {"{\"text\": \"STAMINA\", \"size\": 40}", "{\"text\": \"STAMINA\", \"valign\": \"up\"}",
         "\"valign\"", "'title': text 'valign' must be \"top\", \"middle\" or \"bottom\""},
        {"{\"text\": \"STAMINA\", \"size\": 40}", "{\"text\": \"STAMINA\", \"wrap\": 1}",
         "\"wrap\"", "'title': text 'wrap' must be true or false"},
        {"{\"text\": \"STAMINA\", \"size\": 40}", "{\"text\": \"STAMINA\", \"outline\": -1}",
         "\"outline\"", "'title': text 'outline' must be a number from 0 to 100"},
    };
    for (const auto& c : cases) {
        const std::string text = Edit(c.from, c.to);
        const std::vector<std::string> faults = CheckScreenLayouts(copy());
        // One edit, one fault. A near miss such as 'btnStamna' is reported as a misspelling and
        // not a second time as a missing 'btnStamina'. A name unlike any known one, such as
        // 'badge', is reported just through the object that is now missing.
        ASSERT_EQ(faults.size(), 1u) << c.to << "\n" << (faults.empty() ? "" : faults[0]);
        const int line = *c.marker ? LineOf(text, c.marker) : 1;
        // rfind with position 0 tests for a prefix: the fault has to open with the file and the
        // line.
        EXPECT_EQ(faults[0].rfind("ui/upgrade_panel.json:" + std::to_string(line) + ": ", 0), 0u)
            << faults[0];
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
    // Every other screen's file is held to its wiring the same way.
    const struct {
        const char* screen;
        const char* name;
        const char* misspelt;
    } screens[] = {
        {"hud.json", "txtIncome", "txtIncom"},
        {"keg_tossing.json", "objButtonToss", "objButonToss"},
        {"notice.json", "txtDes", "txtDse"},
        {"fps_counter.json", "txtFps", "txtFPS"},
        {"ad_screen.json", "AdClose", "AdClsoe"},
        {"remove_ads_popup.json", "btnOk", "btnOK"},
        // Not its correctly spelt neighbour "btnQuality0".
        {"settings_popup.json", "btnQuality2", "btnQualiti2"},
    };
    for (const auto& c : screens) {
        const std::string text = Edit("\"name\": \"" + std::string(c.name) + "\"",
                                      "\"name\": \"" + std::string(c.misspelt) + "\"", c.screen);
        // Compares the whole list, so both the full wording and the absence of any further fault
        // are checked.
        EXPECT_EQ(CheckScreenLayouts(copy()),
                  std::vector<std::string>{
                      "ui/" + std::string(c.screen) + ":" +
                      std::to_string(LineOf(text, c.misspelt)) + ": '" + c.misspelt +
                      "' is no name the screen knows; did you mean '" + c.name + "'?"});
    }
    // The game says so and does not start.
    Edit("\"name\": \"btnStamina\"", "\"name\": \"btnStamna\"");
    // Faulty content must end the run with code 3. The one second limits the run in case the game
    // does start.
    EXPECT_EQ(Run("--seconds 1 --content " + copy().string()), 3);
    EXPECT_NE(log.find("did you mean 'btnStamina'?"), std::string::npos) << log;
}

TEST_F(UiLayoutTest, EachPopupFileIsHeldToItsWiringAtTheLine) {
    const struct {
        const char* file;
        // Matched character for character, with its line breaks and indentation, so reformatting a
        // shipped file means adjusting the cases that span lines.
        const char* from;
        const char* to;
        const char* fault;
        // Null in most cases, where the edited text itself is on the faulty line. Switching off
        // the button of btnClose is the exception: that fault is reported at the line of the
        // object's name, above the edit.
        const char* marker = nullptr;  // the line the fault names, if not that of `to`
    } cases[] = {
        {"muscle_up_popup.json", "\"name\": \"btnNotks\"", "\"name\": \"btnNotk\"",
         "'btnNotk' is no name the screen knows; did you mean 'btnNotks'?"},
        {"muscle_up_popup.json", "\"name\": \"panel\"", "\"name\": \"panle\"",
         "did you mean 'panel'?"},
        {"unlock_dumbell_popup.json", "\"name\": \"txtWeight\"", "\"name\": \"txtWieght\"",
         "did you mean 'txtWeight'?"},
        {"info_battle_popup.json", "\"name\": \"btnFight\"", "\"name\": \"btnFigth\"",
         "did you mean 'btnFight'?"},
        {"info_battle_popup.json", "\"name\": \"arrowCurrentBattle\"",
         "\"name\": \"arrowCurentBattle\"",
         "'arrowCurentBattle' is no name the screen knows; did you mean 'arrowCurrentBattle'?"},
        {"info_battle_popup.json",
         "\"image\": {\"sprite\": \"close_x\"},\n          \"button\": true",
         "\"image\": {\"sprite\": \"close_x\"},\n          \"button\": false",
         "'btnClose' needs \"button\": true", "\"btnClose\""},
        {"info_battle_popup.json", "\"bob\": [0, 14]", "\"bob\": [0]",
         "'arrow': 'bob' must be 2 numbers"},
        {"result_popup.json", "\"name\": \"btnNoThankLose\"", "\"name\": \"btnNoThankLoose\"",
         "did you mean 'btnNoThankLose'?"},
        {"result_popup.json", "\"popIn\": 0.2", "\"popIn\": -0.2",
         "'btnAdsWin': 'popIn' must be the seconds after the show, 0 or more"},
        {"result_popup.json", "\"outline\": 6", "\"outline\": -6",
         "'title': text 'outline' must be a number from 0 to 100"},
        {"result_popup.json", "\"outlineColour\": [0.16, 0.12, 0.28, 0.95]",
         "\"outlineColour\": [0.16, 0.12, 0.28]",
         "'title': 'outlineColour' must be 4 numbers from 0 to 1 (RGBA)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string text = Edit(c.from, c.to, c.file);
        const std::vector<std::string> faults = CheckScreenLayouts(copy());
        // Stops the test here, since faults[0] is read below and would not exist in an empty list.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults[0]);
        const std::string at = std::string("ui/") + c.file + ":" +
                               std::to_string(LineOf(text, c.marker ? c.marker : c.to)) + ": ";
        EXPECT_EQ(faults[0].rfind(at, 0), 0u) << faults[0];
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
    // The game says so and does not start.
    Edit("\"name\": \"btnFight\"", "\"name\": \"btnFigth\"", "info_battle_popup.json");
    EXPECT_EQ(Run("--seconds 1 --content " + copy().string()), 3);
    EXPECT_NE(log.find("did you mean 'btnFight'?"), std::string::npos) << log;
}

// Takes a shot with the shipped content and one with the edited copy, then compares two places in
// both. No code changes in between, so a difference comes from the layout file.
TEST_F(UiLayoutTest, MovingAFightButtonIsOneEditOfItsFile) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    const struct {
        const char* file;
        const char* from;
        const char* to;
        // Each script line is a time in seconds and an action. The click at 5.0 leaves the popup
        // one second to appear before the shot at 6.
        const char* script;  // what brings the button on screen by 6 s
        bool (*colour)(glm::ivec3);
        // Pixels of the shot, where a layout unit is half a pixel: moving FIGHT! by 250 units
        // shifts it by 125 px. Its two places are 300 px apart all the same, because each has to
        // be a spot that the button covers in one shot and not in the other.
        glm::ivec2 was, is;  // its place before and after, in the 540x960 shot
    } cases[] = {
        // The upgrade panel's gold trophy stood at the left edge, a little
        // below the middle; now it stands 138 px further right and 175 px
        // higher.
        {"upgrade_panel.json",
         "\"position\": [24, 60],\n      \"size\": [190, 190]",
         "\"position\": [300, 400],\n      \"size\": [190, 190]",
         "",
         [](glm::ivec3 c) { return c.r > 200 && c.g > 140 && c.b < 90; },
         {58, 450},
         {197, 275}},
        // The tournament popup's red FIGHT! button moves 125 px right.
        {"info_battle_popup.json",
         "\"position\": [0, 60]",
         "\"position\": [250, 60]",
         "5.0 click btnTournament\n",
         [](glm::ivec3 c) { return c.r > 200 && c.g < 120 && c.b < 120; },
         {170, 765},
         {470, 765}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The button's colour in a box of the shot.
        auto share = [&](const Picture& p, glm::ivec2 at) {
            // A box of 60 x 60 px around the place. The colour tests are loose and the limits
            // below leave a gap between 0.08 and 0.15, so blended edges don't decide the result.
            return p.Share(at.x - 30, at.y - 30, at.x + 30, at.y + 30, c.colour);
        };
        const auto shot = dir.path() / "shot.png";
        const std::string run = "--seconds 6.5 --screenshot " + shot.string() + " --at 6";
        ASSERT_EQ(Run(run, c.script), 0) << log;
        // Loaded before the second run, which writes its shot to the same path.
        const Picture before = Picture::Load(shot);
        // The places above are meant for a shot 540 wide and would point elsewhere in another
        // size.
        ASSERT_EQ(before.width, 540);
        Edit(c.from, c.to, c.file);
        // The edited copy must also pass the game's own content check, so a failure in the shot is
        // not due to a rejected file.
        ASSERT_EQ(Run("--check-content " + copy().string()), 0) << log;
        ASSERT_EQ(Run(run + " --content " + copy().string(), c.script), 0) << log;
        const Picture after = Picture::Load(shot);
        EXPECT_GT(share(before, c.was), 0.15f);
        EXPECT_LT(share(after, c.was), 0.08f);
        // Shows that the new place was free of the colour before, so finding it there afterwards
        // means that the button has arrived.
        EXPECT_LT(share(before, c.is), 0.08f);
        EXPECT_GT(share(after, c.is), 0.15f);
    }
}

// What each setting of a node does to the object built from it.
class UiLayoutBuildTest : public WorldTest {};

// Writes a small screen of its own and reads the settings back from the built objects, so edits of
// the shipped screens can't break it.
TEST_F(UiLayoutBuildTest, EachSettingReachesItsObject) {
    const TempDir content;
    std::filesystem::create_directories(content / "ui");
    std::ofstream(content / "ui" / "probe.json") << R"({"name": "probe", "fill": 0, "children": [
      {"name": "strip", "anchor": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
       "size": [0, 170], "scale": 2},
      {"name": "label", "fill": 8, "position": [0, 6],
       "text": {"text": "Hi", "size": 42, "valign": "top", "wrap": true, "outline": 0}},
      {"name": "plain", "text": {"text": "Hi", "size": 42}},
      {"name": "spot", "image": {"hitSize": [144, 150]}}]})";
    // The names listed here are the ones the screen knows. They have to match the file above, or
    // the check in the next line reports a fault.
    const ui::ScreenFile screen{"probe.json", {{"strip"}, {"label"}, {"plain"}, {"spot"}}};
    ASSERT_EQ(ui::CheckScreen(content.path(), screen), std::vector<std::string>{});

    // Standing alone, the root is a canvas's to be.
    const ui::Layout layout = ui::Layout::Build(content.path(), screen, nullptr);
    ASSERT_TRUE(layout.root());
    EXPECT_EQ(layout.root()->transform()->parent(), nullptr);

    const engine::RectTransform* strip = engine::RectOf(layout.Find("strip"));
    EXPECT_EQ(strip->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(strip->anchorMax, glm::vec2(1, 0));
    EXPECT_EQ(strip->pivot, glm::vec2(0.5f, 0));
    // The anchors span the parent's width, so a width of 0 means exactly as wide as the parent;
    // the 170 is a plain height.
    EXPECT_EQ(strip->sizeDelta, glm::vec2(0, 170));
    EXPECT_EQ(strip->localScale, glm::vec3(2));

    const engine::RectTransform* label = engine::RectOf(layout.Find("label"));
    EXPECT_EQ(label->anchoredPosition, glm::vec2(0, 6));
    // A fill of 8 insets each side by 8, so width and height are both 16 less than the parent's.
    // The position then shifts the inset box as a whole.
    EXPECT_EQ(label->sizeDelta, glm::vec2(-16, -16));
    const auto* text = layout.Get<engine::Text>("label");
    EXPECT_EQ(text->verticalAlignment, engine::Text::VAlign::Top);
    EXPECT_TRUE(text->wrap);
    // The 0 in the file has to count as a value of its own: treated as unset, it would turn into
    // the default of a fourteenth of the size, as for 'plain' below.
    EXPECT_EQ(text->outlineWidth, 0.0f);
    const auto* plain = layout.Get<engine::Text>("plain");
    EXPECT_EQ(plain->verticalAlignment, engine::Text::VAlign::Middle);
    EXPECT_FALSE(plain->wrap);
    EXPECT_EQ(plain->outlineWidth, 3.0f);  // a fourteenth of its size

    EXPECT_EQ(layout.Get<engine::Image>("spot")->minimumHitSize, glm::vec2(144, 150));
}

TEST_F(UiLayoutBuildTest, OutlineColoursAndAPopupsMotionsComeFromTheFile) {
    const TempDir content;
    std::filesystem::create_directories(content / "ui");
    std::ofstream(content / "ui" / "probe.json") << R"({"name": "probe", "fill": 0, "children": [
      {"name": "label", "text": {"text": "x5", "size": 28, "outlineColour": [1, 0, 0, 1]}},
      {"name": "plain", "text": {"text": "x", "size": 28}},
      {"name": "pop", "popIn": 0.2, "popSeconds": 0.4},
      {"name": "bobber", "position": [0, 84], "bob": [0, 14], "bobSeconds": 0.5}]})";
    const ui::ScreenFile screen{"probe.json", {{"label"}, {"plain"}, {"pop"}, {"bobber"}}};
    ASSERT_EQ(ui::CheckScreen(content.path(), screen), std::vector<std::string>{});
    const ui::Layout layout = ui::Layout::Build(content.path(), screen, nullptr);
    ASSERT_TRUE(layout.root());

    // An outline in the file's colour, else in the shadow.
    EXPECT_EQ(layout.Get<engine::Text>("label")->outlineColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(layout.Get<engine::Text>("plain")->outlineColor, ui::kShadow);

    // From the build on, the bobber goes up by 14 in 0.5 s and back, for ever.
    engine::Transform* bobber = layout.Find("bobber")->transform();
    // Read before the first frame, since the bobbing starts with the build and the position moves
    // from then on.
    const float start = bobber->localPosition.y;
    float low = start, high = start;
    // 120 frames are 2 s, two full trips up and down. Frame 29 is the 30th, so it ends at 0.5 s at
    // the top, and frame 59 ends at 1 s back at the start.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        low = std::min(low, bobber->localPosition.y);
        high = std::max(high, bobber->localPosition.y);
        if (frame == 29) {
            EXPECT_NEAR(bobber->localPosition.y, start + 14, 0.01f);
        }
        if (frame == 59) {
            EXPECT_NEAR(bobber->localPosition.y, start, 0.01f);
        }
    }
    // Over both trips the range stays 14, so the second starts from the same place rather than
    // climbing on, and neither goes past its ends.
    EXPECT_NEAR(high - low, 14.0f, 0.01f);

    // Every show: nothing for 0.2 s, then it grows to full size in 0.4 s.
    engine::UIEvent show;
    // Ties the pop-in to the event, so it plays on each Invoke and not at the build.
    layout.PopInOn(show);
    engine::Transform* pop = layout.Find("pop")->transform();
    // The second round starts with the object at full size, left so by the first. It has to go
    // back to nothing and grow again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        show.Invoke();
        // Checked before a frame has passed: the object must vanish at once, or it would be seen
        // at full size until the growth begins.
        EXPECT_EQ(pop->localScale, glm::vec3(0.0f));
        Frames(11);  // 0.18 s
        EXPECT_EQ(pop->localScale, glm::vec3(0.0f));
        // 17 frames are 0.283 s, so 0.083 s of the 0.4 s growth has gone, about a fifth.
        Frames(6);  // 0.28 s: on its way
        EXPECT_GT(pop->localScale.x, 0.2f);
        EXPECT_LT(pop->localScale.x, 1.0f);
        // 37 frames are 0.617 s, just past the 0.2 s wait and the 0.4 s growth together.
        Frames(20);  // 0.62 s: there
        EXPECT_EQ(pop->localScale, glm::vec3(1.0f));
    }
}

}  // namespace
