// Screens as data: the layout files' checks and a layout edit on screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "content/scenes/Scenes.h"
#include "content/scenes/main/Screens.h"
#include "game/core/GameFolders.h"
#include "tests/game_run.h"
#include "tests/picture.h"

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
                     const char* screen = "upgrade_panel.json") {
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
    // The HUD's file is held to its wiring the same way.
    const std::string hud = Edit("\"name\": \"txtIncome\"", "\"name\": \"txtIncom\"", "hud.json");
    EXPECT_EQ(CheckScreenLayouts(copy()),
              std::vector<std::string>{"ui/hud.json:" + std::to_string(LineOf(hud, "txtIncom")) +
                                       ": 'txtIncom' is no name the screen knows; did you mean "
                                       "'txtIncome'?"});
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

}  // namespace
