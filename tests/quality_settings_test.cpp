/*
 * Checks graphics quality from three sides: the defaults picked from a renderer's name, the repair
 * of out-of-range values, and the settings rows a player steps through. The first two call plain
 * functions and need no world. The row test has its own preference store and follows each press
 * into the store, the shown text and the current renderer, then reopens the store to read the
 * values back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "game/presentation/QualitySettings.h"
#include "game/presentation/UISetting.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

namespace {

using engine::PlayerPrefs;
using engine::RenderQuality;
using engine::ShadowQuality;

TEST(RenderQuality, SoftwareRenderersStartOnTheCheapSettings) {
    // The AMD name contains LLVM just as the llvmpipe one does, so that word alone can't mark a
    // renderer as software. An empty name counts as hardware.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"Mali-G52 MC2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const RenderQuality q = engine::DefaultQualityFor(c.renderer);
        EXPECT_EQ(engine::IsSoftwareRenderer(c.renderer), c.software) << c.renderer;
        EXPECT_EQ(q.msaaSamples, c.software ? 0 : 4) << c.renderer;
        EXPECT_EQ(q.shadows, c.software ? ShadowQuality::Low : ShadowQuality::High) << c.renderer;
        EXPECT_EQ(q.frameCap, c.software ? 30 : 60) << c.renderer;
        EXPECT_EQ(q.resolutionScale, 1.0f) << c.renderer;  // the picture stays sharp
    }
}

TEST(RenderQuality, StoredNonsenseIsBroughtIntoRange) {
    RenderQuality junk;
    junk.msaaSamples = 64;
    junk.shadows = static_cast<ShadowQuality>(7);
    // NaN fails every ordered comparison, so a clamp built on less-than tests can let it through;
    // it has to come back as full scale.
    junk.resolutionScale = std::nanf("");
    junk.frameCap = -5;
    const RenderQuality q = engine::Sanitized(junk);
    EXPECT_EQ(q.msaaSamples, 4);
    EXPECT_EQ(q.shadows, ShadowQuality::High);
    EXPECT_EQ(q.resolutionScale, 1.0f);
    EXPECT_EQ(q.frameCap, 30);
    junk.resolutionScale = 0.1f;
    junk.msaaSamples = 3;
    EXPECT_EQ(engine::Sanitized(junk).resolutionScale, 0.5f);
    EXPECT_EQ(engine::Sanitized(junk).msaaSamples, 2);
}

class QualitySettingsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(prefsDir.path()));
    }
    void TearDown() override {
        engine::Renderer::Install(nullptr);  // a fresh renderer on its first quality
        WorldTest::TearDown();
    }
    // Built before SetUp and destroyed after TearDown, so the store stays open until the base
    // teardown has run.
    PrefsTestDir prefsDir;
};

TEST_F(QualitySettingsTest, EachRowStepsItsValueStoresItAndHandsItToTheRenderer) {
    auto* setting = engine::GameObject::Create("UISetting")->AddComponent<UISetting>();
    using Row = UISetting::QualityRow;
    const struct {
        Row row;
        std::string_view key;
        const char* shown;
    } steps[] = {
        {Row::Msaa, QualitySettings::kMsaaKey, "Off"},  // from 4x, the default here
        {Row::Msaa, QualitySettings::kMsaaKey, "2x"},
        {Row::Shadows, QualitySettings::kShadowsKey, "Off"},
        {Row::Resolution, QualitySettings::kResolutionKey, "50%"},
        {Row::Resolution, QualitySettings::kResolutionKey, "75%"},
        {Row::FrameCap, QualitySettings::kFrameCapKey, "30 FPS"},
    };
    // The presses build on each other, so their order matters: samples go from 4x to Off and then
    // 2x, resolution to 50% and then 75%.
    for (const auto& step : steps) {
        setting->ChangeQuality(step.row);
        const RenderQuality stored = QualitySettings::Load();
        EXPECT_TRUE(PlayerPrefs::HasKey(step.key)) << step.key;
        EXPECT_EQ(UISetting::QualityText(step.row, stored), step.shown);
        EXPECT_EQ(engine::Renderer::Current().quality(), stored) << step.shown;
    }
    // Stored, so the next start begins there.
    PlayerPrefs::Close();
    // The same directory again, so the last value of each row must have outlived the close.
    ASSERT_TRUE(PlayerPrefs::Open(prefsDir.path()));
    const RenderQuality reopened = QualitySettings::Load();
    EXPECT_EQ(reopened.msaaSamples, 2);
    EXPECT_EQ(reopened.shadows, ShadowQuality::Off);
    EXPECT_FLOAT_EQ(reopened.resolutionScale, 0.75f);
    EXPECT_EQ(reopened.frameCap, 30);
}

}  // namespace
