// Screens as data: the layout files' checks and a layout edit on screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/scenes/Scenes.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameFolders.h"
#include "tests/game_run.h"
#include "tests/gltf_fixture.h"
#include "tests/picture.h"
#include "tests/world_fixture.h"

namespace {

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
        std::filesystem::remove_all(copy());
        std::filesystem::copy(GameFolders::ShippedContentDir(), copy(),
                              std::filesystem::copy_options::recursive);
        const auto file = copy() / "ui" / screen;
        std::string text = ReadFile(file);
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        std::ofstream(file) << text;
        return text;
    }
    std::filesystem::path copy() const { return dir.path() / "content"; }
};

TEST_F(UiLayoutTest, EveryFaultOfAScreenFileNamesItsLine) {
    EXPECT_EQ(CheckScreenLayouts(GameFolders::ShippedContentDir()), std::vector<std::string>{});
    const struct {
        const char* from;
        const char* to;
        const char* marker;  // the line the fault must name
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
        ASSERT_EQ(faults.size(), 1u) << c.to << "\n" << (faults.empty() ? "" : faults[0]);
        const int line = *c.marker ? LineOf(text, c.marker) : 1;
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
    };
    for (const auto& c : screens) {
        const std::string text = Edit("\"name\": \"" + std::string(c.name) + "\"",
                                      "\"name\": \"" + std::string(c.misspelt) + "\"", c.screen);
        EXPECT_EQ(CheckScreenLayouts(copy()),
                  std::vector<std::string>{
                      "ui/" + std::string(c.screen) + ":" +
                      std::to_string(LineOf(text, c.misspelt)) + ": '" + c.misspelt +
                      "' is no name the screen knows; did you mean '" + c.name + "'?"});
    }
    // The game says so and does not start.
    Edit("\"name\": \"btnStamina\"", "\"name\": \"btnStamna\"");
    EXPECT_EQ(Run("--seconds 1 --content " + copy().string()), 3);
    EXPECT_NE(log.find("did you mean 'btnStamina'?"), std::string::npos) << log;
}

TEST_F(UiLayoutTest, MovingTheFightButtonIsOneEditOfItsFile) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    // Gold of the trophy in a box of the 540x960 screenshot.
    auto gold = [](const Picture& p, int x, int y) {
        return p.Share(x - 30, y - 30, x + 30, y + 30,
                       [](glm::ivec3 c) { return c.r > 200 && c.g > 140 && c.b < 90; });
    };
    const auto shot = dir.path() / "shot.png";
    ASSERT_EQ(Run("--seconds 5 --screenshot " + shot.string() + " --at 4.5"), 0) << log;
    const Picture before = Picture::Load(shot);
    ASSERT_EQ(before.width, 540);
    Edit("\"position\": [24, 60],\n      \"size\": [190, 190]",
         "\"position\": [300, 400],\n      \"size\": [190, 190]");
    ASSERT_EQ(Run("--check-content " + copy().string()), 0) << log;
    ASSERT_EQ(
        Run("--seconds 5 --screenshot " + shot.string() + " --at 4.5 --content " + copy().string()),
        0)
        << log;
    const Picture after = Picture::Load(shot);
    // The trophy stood at the left edge, a little below the middle; now it
    // stands 138 px further right and 175 px higher.
    EXPECT_GT(gold(before, 58, 450), 0.15f);
    EXPECT_LT(gold(after, 58, 450), 0.08f);
    EXPECT_LT(gold(before, 197, 275), 0.08f);
    EXPECT_GT(gold(after, 197, 275), 0.15f);
}

// What each setting of a node does to the object built from it.
class UiLayoutBuildTest : public WorldTest {};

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
    EXPECT_EQ(strip->sizeDelta, glm::vec2(0, 170));
    EXPECT_EQ(strip->localScale, glm::vec3(2));

    const engine::RectTransform* label = engine::RectOf(layout.Find("label"));
    EXPECT_EQ(label->anchoredPosition, glm::vec2(0, 6));
    EXPECT_EQ(label->sizeDelta, glm::vec2(-16, -16));
    const auto* text = layout.Get<engine::Text>("label");
    EXPECT_EQ(text->verticalAlignment, engine::Text::VAlign::Top);
    EXPECT_TRUE(text->wrap);
    EXPECT_EQ(text->outlineWidth, 0.0f);
    const auto* plain = layout.Get<engine::Text>("plain");
    EXPECT_EQ(plain->verticalAlignment, engine::Text::VAlign::Middle);
    EXPECT_FALSE(plain->wrap);
    EXPECT_EQ(plain->outlineWidth, 3.0f);  // a fourteenth of its size

    EXPECT_EQ(layout.Get<engine::Image>("spot")->minimumHitSize, glm::vec2(144, 150));
}

}  // namespace
