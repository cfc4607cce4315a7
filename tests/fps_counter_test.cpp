#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "game/presentation/SC_FPSCounter.h"
#include "tests/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Input;

class FpsCounterTest : public WorldTest {
protected:
    SC_FPSCounter* Build() {
        GameObject* root = GameObject::Create("SC_FPSCounter");
        auto* counter = root->AddComponent<SC_FPSCounter>();
        GameObject* label = GameObject::Create("txtFps", root->transform());
        counter->textStyle = label->AddComponent<engine::Text>();
        label->SetActive(false);
        return counter;
    }
};

TEST(FpsCounterFormat, TwoDecimalsThenTheUnit) {
    const struct {
        float fps;
        const char* text;
    } cases[] = {{59.94f, "59.94FPS"}, {0.0f, "0.00FPS"}, {120.456f, "120.46FPS"}};
    for (const auto& c : cases) EXPECT_EQ(SC_FPSCounter::Format(c.fps), c.text);
}

// The rate is averaged over each half second of game time and is the real
// frame rate at any time scale; F3 shows and hides the readout, which starts
// hidden; a paused frame adds nothing.
TEST_F(FpsCounterTest, AveragesEachIntervalAndF3TogglesTheReadout) {
    SC_FPSCounter* counter = Build();
    GameObject* label = counter->textStyle->gameObject();
    Frames(1);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_TRUE(counter->textStyle->bold);
    EXPECT_EQ(counter->textStyle->fontSize, 30);

    Input::QueueKeyDown(Input::Key::F3);
    Frames(31, 1.0f / 60.0f);  // past the first half second
    EXPECT_TRUE(label->activeSelf());
    EXPECT_NEAR(counter->fps, 60.0f, 0.01f);
    EXPECT_EQ(counter->textStyle->text, "60.00FPS");

    engine::Time::timeScale = 0.5f;  // slow motion: still 30 frames a second
    Frames(61, 1.0f / 30.0f);        // the second interval is all slow frames
    EXPECT_NEAR(counter->fps, 30.0f, 0.01f);
    engine::Time::timeScale = 0.0f;
    Frames(40, 1.0f / 30.0f);
    EXPECT_NEAR(counter->fps, 30.0f, 0.01f);
    EXPECT_EQ(counter->textStyle->text, "30.00FPS");
    engine::Time::timeScale = 1.0f;
    Frames(31, 1.0f / 60.0f);        // the pause left nothing behind
    EXPECT_GT(counter->fps, 50.0f);  // mostly fast frames, and a number

    Input::QueueKeyDown(Input::Key::F3);
    Frames(1);
    EXPECT_FALSE(label->activeSelf());
}

}  // namespace
