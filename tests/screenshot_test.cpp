// Real frames of the game, rendered offscreen and checked the way a person
// would look at them: what covers the screen, where the coin and labels are.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "tests/prefs_test_dir.h"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    glm::vec3 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Share of pixels in a box that pass a test.
    template <class Test>
    float Share(int x0, int y0, int x1, int y1, Test test) const {
        int hits = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all)
                if (test(At(x, y))) ++hits;
        return all ? static_cast<float>(hits) / all : 0.0f;
    }
};

bool Gold(glm::vec3 c) {
    return c.r > 200 && c.g > 140 && c.b < 110;
}
bool White(glm::vec3 c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}
bool Cream(glm::vec3 c) {
    return c.r > 235 && c.g > 225 && c.b > 195 && c.b < 245;
}

class GameScreenshotTest : public ::testing::Test {
protected:
    Shot Take(double at, const std::string& script = "") {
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
        Shot shot;
        int channels = 0;
        unsigned char* data =
            stbi_load((dir.path() / "shot.png").c_str(), &shot.width, &shot.height, &channels, 3);
        if (!data) return shot;
        shot.rgb.assign(data, data + static_cast<std::size_t>(shot.width * shot.height * 3));
        stbi_image_free(data);
        return shot;
    }
    PrefsTestDir dir;
};

TEST_F(GameScreenshotTest, LoadingScreenThenHudThenSettings) {
    // 1 s in: the loading screen covers everything, bar partly filled.
    Shot loading = Take(1.0);
    ASSERT_EQ(loading.width, 540);
    ASSERT_EQ(loading.height, 960);
    EXPECT_LT(loading.Share(20, 20, 70, 70, Gold), 0.05f) << "the HUD coin shows through";
    EXPECT_GT(loading.Share(90, 250, 450, 450, Gold), 0.05f) << "no logo";
    const float bar =
        loading.Share(85, 785, 455, 805, [](glm::vec3 c) { return c.r > 200 && c.b < 120; });
    EXPECT_GT(bar, 0.1f) << "bar not counting";
    EXPECT_LT(bar, 0.9f) << "bar already full";

    // After the loading screen (opaque while up, so the coin proves it gone):
    // the HUD over the gym, coin and a white "100".
    Shot hud = Take(4.5);
    EXPECT_GT(hud.Share(20, 20, 70, 70, Gold), 0.4f);
    EXPECT_GT(hud.Share(80, 25, 160, 65, White), 0.08f) << "no money label";

    // The settings button opens its popup: a cream panel over a dimmed HUD.
    Shot settings = Take(5.5, "4.6 click objSetting\n");
    EXPECT_GT(settings.Share(120, 330, 420, 700, Cream), 0.15f);
    EXPECT_LT(settings.Share(20, 20, 70, 70, Gold), 0.1f) << "HUD not dimmed";
}

}  // namespace
