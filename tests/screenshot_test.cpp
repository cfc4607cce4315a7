// Real frames of the game, rendered offscreen and checked the way a person
// would look at them: what covers the screen, where the coin and labels are.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "tests/ads_settings.h"
#include "tests/picture.h"
#include "tests/prefs_test_dir.h"

namespace {

bool Gold(glm::ivec3 c) {
    return c.r > 200 && c.g > 140 && c.b < 110;
}
bool White(glm::ivec3 c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}
bool Cream(glm::ivec3 c) {
    return c.r > 235 && c.g > 225 && c.b > 195 && c.b < 245;
}

class GameScreenshotTest : public ::testing::Test {
protected:
    Picture Take(double at, const std::string& script = "") {
        std::string args = " --headless --data-dir " + dir.path().string() + " --seconds " +
                           std::to_string(at + 0.05) + " --screenshot " +
                           (dir.path() / "shot.png").string() + " --at " + std::to_string(at);
        if (!script.empty()) {
            std::ofstream(dir.path() / "input.txt") << script;
            args += " --script " + (dir.path() / "input.txt").string();
        }
        const int status =
            std::system((std::string(IDLETRAINER_EXE) + args + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args;
        return Picture::Load(dir.path() / "shot.png");
    }
    void SetUp() override { ServeNoAds(dir.path()); }
    PrefsTestDir dir;
};

TEST_F(GameScreenshotTest, LoadingScreenThenHudThenSettings) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    // 1 s in: the loading screen covers everything, bar partly filled.
    Picture loading = Take(1.0);
    ASSERT_EQ(loading.width, 540);
    ASSERT_EQ(loading.height, 960);
    EXPECT_LT(loading.Share(20, 20, 70, 70, Gold), 0.05f) << "the HUD coin shows through";
    EXPECT_GT(loading.Share(90, 250, 450, 450, Gold), 0.05f) << "no logo";
    const float bar =
        loading.Share(85, 785, 455, 805, [](glm::ivec3 c) { return c.r > 200 && c.b < 120; });
    EXPECT_GT(bar, 0.1f) << "bar not counting";
    EXPECT_LT(bar, 0.9f) << "bar already full";

    // After the loading screen (opaque while up, so the coin proves it gone):
    // the HUD over the gym, coin and a white "100".
    Picture hud = Take(4.5);
    EXPECT_GT(hud.Share(20, 20, 70, 70, Gold), 0.4f);
    EXPECT_GT(hud.Share(80, 25, 160, 65, White), 0.08f) << "no money label";

    // The settings button opens its popup: a cream panel over a dimmed HUD.
    Picture settings = Take(5.5, "4.6 click objSetting\n");
    EXPECT_GT(settings.Share(120, 330, 420, 700, Cream), 0.15f);
    EXPECT_LT(settings.Share(20, 20, 70, 70, Gold), 0.1f) << "HUD not dimmed";
}

}  // namespace
