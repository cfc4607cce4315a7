// Real frames of the main scene's screens in states a short run cannot reach
// on its own (the longest reward amount, a notice caught mid-fade), checked
// as a person would look at them. With IDLETRAINER_SHOT_DIR set, the
// pictures are kept there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/AppState.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/platform/LocalAnalytics.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Services.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderPipeline.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/RewardPopup.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/presentation/NotiManager.h"
#include "tests/game_fixture.h"
#include "tests/picture.h"

namespace {

// The x5 button's face, its glossy top included.
bool Orange(glm::ivec3 c) {
    return c.r > 200 && c.g > 90 && c.b < 160;
}
bool White(glm::ivec3 c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}
bool Dark(glm::ivec3 c) {
    return c.r + c.g + c.b < 150;
}
// White dimmed by a popup's backdrop.
bool Grey(glm::ivec3 c) {
    return c.r > 60 && std::abs(c.r - c.g) < 20 && std::abs(c.r - c.b) < 30;
}
bool Green(glm::ivec3 c) {
    return c.g > 150 && c.r < 150 && c.b < 150;
}

class MainScreenShotTest : public GameTest {
protected:
    void SetUp() override {
        engine::WindowOptions options;
        options.headless = true;
        options.width = windowSize.x;
        options.height = windowSize.y;
        if (!OffscreenGLAvailable() || !engine::Window::Open(options))
            GTEST_SKIP() << "this machine cannot draw offscreen";
        GameTest::SetUp();  // sprites need the window's context
        BeforeLaunch();
        Launch();
        StopIncome();
        engine::RenderPipeline::Install();
        engine::RenderPipeline::SetUISource(engine::BuildUIBatches);
        engine::RenderPipeline::SetDrawOnlyForScreenshots(true);
    }
    void TearDown() override {
        if (!engine::Window::isOpen()) return;
        engine::RenderPipeline::Uninstall();
        GameTest::TearDown();
        engine::SpriteLibrary::Clear();
        engine::Fonts::CloseAll();
        engine::Window::Close();
    }

    virtual void BeforeLaunch() {}

    Picture Shot(const std::string& name) {
        const char* keep = std::getenv("IDLETRAINER_SHOT_DIR");
        const std::filesystem::path file =
            (keep ? std::filesystem::path(keep) : dir.path()) / (name + ".png");
        engine::RenderPipeline::RequestScreenshot(file, 0.0);
        Frames(1);
        return Picture::Load(file);
    }

    // The picture's box (from the top left) over an object's rectangle.
    static std::array<int, 4> BoxOf(const std::string& path) {
        const auto found = engine::World::FindByPath(path);
        EXPECT_EQ(found.size(), 1u) << path;
        engine::EventSystem::LayoutAll();
        const engine::RectTransform* r = engine::RectOf(found[0]);
        const glm::mat4 m = r->localToWorldMatrix();
        const glm::vec2 a = m * glm::vec4(r->rectMin(), 0, 1);
        const glm::vec2 b = m * glm::vec4(r->rectMax(), 0, 1);
        const float height = engine::Input::screenSize.y;
        return {static_cast<int>(std::min(a.x, b.x)), static_cast<int>(height - std::max(a.y, b.y)),
                static_cast<int>(std::max(a.x, b.x)),
                static_cast<int>(height - std::min(a.y, b.y))};
    }
    template <class Test>
    static float Share(const Picture& p, const std::array<int, 4>& box, Test test) {
        return p.Share(box[0], box[1], box[2], box[3], test);
    }

    glm::ivec2 windowSize{540, 960};
};

TEST_F(MainScreenShotTest, RewardPopupsShowTheLongestAmountUncovered) {
    for (const char* name : {"UIMuscleUp", "UIUnlockDumbell"}) {
        SCOPED_TRACE(name);
        auto* popup = Find<RewardPopup>(name);
        ASSERT_TRUE(popup);
        popup->txtMoney->text = "999,9az";
        popup->popup->ShowPopup(true);
        Frames(60);
        const Picture shot = Shot(std::string(name) + "_999,9az");
        ASSERT_EQ(shot.width, 540);
        const auto amount = BoxOf(std::string(name) + "/panel/reward/txtMoney");
        EXPECT_GT(Share(shot, amount, White), 0.08f) << "the amount is not legible";
        EXPECT_LT(Share(shot, amount, Orange), 0.01f) << "the x5 button covers the amount";
        EXPECT_GT(Share(shot, BoxOf(std::string(name) + "/btnReward"), Orange), 0.3f);
        popup->popup->HidePopup(false);
    }
}

// Halfway through its fade a notice is a paler copy of itself, not a dark
// outline with the letters gone.
TEST_F(MainScreenShotTest, ANoticeFadesWithItsOutline) {
    NotiManager::instance->ShowNoti("Not enough money");
    Frames(30);  // 0.5 s: opaque, on its way up
    const Picture opaque = Shot("notice_opaque");
    const auto openBox = BoxOf("NotiManager/txtDes");
    Frames(41);  // 1.2 s: halfway through the fade
    const Picture fading = Shot("notice_mid_fade");
    const auto fadingBox = BoxOf("NotiManager/txtDes");
    const float darkOpaque = Share(opaque, openBox, Dark);
    ASSERT_GT(darkOpaque, 0.02f) << "no outline to fade";
    EXPECT_LT(Share(fading, fadingBox, Dark), darkOpaque * 0.5f);
}

// The stat buttons rise into place after a part switch: on their way at
// 0.1 s, nearly home at 0.3 s. The closed selector leaves the right edge
// clear.
TEST_F(MainScreenShotTest, APartSwitchSlidesTheStatButtonsIn) {
    auto* panel = Find<UIMainIdle>("UIMainIdle");
    ASSERT_TRUE(panel);
    const auto rest = BoxOf("parentButtonUpgrade/btnSpeed");
    const float atRest = Share(Shot("part_switch_before"), rest, Green);
    ASSERT_GT(atRest, 0.3f);
    panel->ButtonLeg();
    Frames(5);
    const float early = Share(Shot("part_switch_0.1s"), rest, Green);
    Frames(11);
    const float late = Share(Shot("part_switch_0.3s"), rest, Green);
    EXPECT_LT(early, atRest * 0.8f);
    EXPECT_GT(late, atRest * 0.8f);

    panel->ToggleSelectType();
    Frames(60);
    const Picture closed = Shot("selector_closed");
    // The right edge where the selector's arrow stood, above the gym wall's
    // orange band.
    EXPECT_LT(closed.Share(520, 300, 540, 360,
                           [](glm::ivec3 c) { return c.r > 200 && c.g > 160 && c.b < 90; }),
              0.01f)
        << "part of the selector shows at the edge";
}

// A launch on the local ad network, whose app-open ad greets it.
class AdCoverShotTest : public MainScreenShotTest {
protected:
    void BeforeLaunch() override {
        engine::MainThreadQueue::Clear();
        engine::AppStateEvents::Reset();
        network = std::make_shared<engine::LocalAdNetwork>(engine::LocalAdSettings{}, 5);
        engine::Services::Install({network, std::make_shared<engine::LocalAnalytics>(dir.path()),
                                   nullptr, nullptr, nullptr});
    }
    void TearDown() override {
        MainScreenShotTest::TearDown();
        engine::Services::Uninstall();
        engine::MainThreadQueue::Clear();
        engine::AppStateEvents::Reset();
    }
    std::shared_ptr<engine::LocalAdNetwork> network;
};

// A full-screen ad hides the game as a vendor's does: its frames draw the ad
// alone, no scene under it, and the very next frame after it closes shows
// the idle screen whole.
TEST_F(AdCoverShotTest, AFullScreenAdIsAllItsFramesDrawAndTheGameIsBackAtOnce) {
    ASSERT_TRUE(network->Display().fullScreen);
    // Drawn frames as a window draws them, so the cameras' first ones are
    // behind the ad (this run has drawn none so far).
    engine::RenderPipeline::SetDrawOnlyForScreenshots(false);
    Frames(engine::RenderPipeline::kWarmFrames);
    const Picture ad = Shot("ad_up");
    const long long adTriangles = engine::Renderer::Current().lastFrameStats().triangles;
    ASSERT_TRUE(network->CloseFullScreen());
    const Picture back = Shot("ad_closed");
    const long long idleTriangles = engine::Renderer::Current().lastFrameStats().triangles;
    ASSERT_EQ(ad.width, 540);
    ASSERT_EQ(back.width, 540);

    // Below the ad's card the page's own colour, where the upgrade buttons,
    // the gym floor and the banner are when it is gone.
    const auto page = [](glm::ivec3 c) {
        return std::abs(c.r - 23) + std::abs(c.g - 15) + std::abs(c.b - 51) < 8;
    };
    EXPECT_GT(ad.Share(0, 812, 540, 960, page), 0.99f);
    EXPECT_LT(back.Share(0, 812, 540, 870, page), 0.05f);
    EXPECT_GT(Share(back, BoxOf("parentButtonUpgrade/btnSpeed"), Green), 0.3f);
    EXPECT_LT(adTriangles, 3000);  // the ad's quads; the trainee alone has thousands
    EXPECT_GT(idleTriangles, 10000);
}

// On a tablet's screen the labels' glyphs are large: with a popup up, the
// whole interface is still drawn, the popup's words and the HUD's money
// behind it.
class TabletShotTest : public MainScreenShotTest, public testing::WithParamInterface<glm::ivec2> {
protected:
    void SetUp() override {
        windowSize = GetParam();
        MainScreenShotTest::SetUp();
    }
};

TEST_P(TabletShotTest, APopupAndTheHudAreDrawn) {
    auto* popup = Find<RewardPopup>("UIMuscleUp");
    ASSERT_TRUE(popup);
    popup->txtMoney->text = "999,9az";
    popup->popup->ShowPopup(true);
    Frames(60);
    const glm::ivec2 size = GetParam();
    const Picture shot = Shot("tablet_" + std::to_string(size.x) + "x" + std::to_string(size.y));
    ASSERT_EQ(shot.width, size.x);
    EXPECT_GT(Share(shot, BoxOf("UIMuscleUp/panel/reward/txtMoney"), White), 0.08f);
    EXPECT_GT(Share(shot, BoxOf("UIMuscleUp/btnReward"), Orange), 0.3f);
    EXPECT_GT(Share(shot, BoxOf("UIController/objMoney/moneyBar/txtMoney"), Grey), 0.05f)
        << "no money shown";
}

INSTANTIATE_TEST_SUITE_P(Screens, TabletShotTest,
                         testing::Values(glm::ivec2(1536, 2048), glm::ivec2(2048, 2732)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

}  // namespace
