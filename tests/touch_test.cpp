// A touch screen's fingers as the one pointer: a second finger presses
// nothing, a press that slides off a button does not click, and holding a
// repeat button with a finger repeats.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/AnimHelpers.h"
#include "tests/sdl_events.h"
#include "tests/world_fixture.h"

namespace {

using engine::GameObject;
using engine::Input;
using Kind = Input::PointerEvent::Kind;

class TouchTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        LoadEmptyMainScene();
        engine::EventSystem::Install();
        Input::screenSize = {1080.0f, 1920.0f};
        canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
    }

    // A 300x200 button centred at a screen point (pixels from the top left,
    // which at this size are reference units too).
    engine::Button* MakeButton(const std::string& name, glm::vec2 at, int& clicks) {
        GameObject* o = engine::CreateUIObject(name, canvas->transform());
        engine::RectOf(o)->Anchor({0, 0}, {at.x, 1920.0f - at.y}, {300, 200});
        engine::RectOf(o)->pivot = {0.5f, 0.5f};
        o->AddComponent<engine::Image>();
        auto* button = o->AddComponent<engine::Button>();
        button->onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
    static void Touch(Kind kind, std::int64_t finger, glm::vec2 at) {
        Input::QueueTouch({kind, finger, at});
    }

    GameObject* canvas = nullptr;
};

TEST_F(TouchTest, ASecondFingerPressesNothingWhileTheFirstIsDown) {
    int left = 0, right = 0;
    MakeButton("left", {300, 1000}, left);
    MakeButton("right", {800, 1000}, right);

    // Both thumbs land in one frame, then lift in the other order.
    Touch(Kind::Down, 1, {300, 1000});
    Touch(Kind::Down, 2, {800, 1000});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(300, 1000));
    Touch(Kind::Move, 2, {810, 1000});
    Touch(Kind::Up, 2, {810, 1000});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the second finger released the first";
    EXPECT_EQ(left + right, 0);
    Touch(Kind::Up, 1, {300, 1000});
    Frames(1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);

    // The second finger still on the glass, the first lifted: the next
    // finger down is the pointer, the old one stays ignored.
    Touch(Kind::Down, 3, {800, 1000});
    Touch(Kind::Down, 4, {300, 1000});
    Touch(Kind::Up, 4, {300, 1000});
    Touch(Kind::Up, 3, {800, 1000});
    Frames(1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST_F(TouchTest, APressThatSlidesOffAButtonDoesNotClick) {
    int clicks = 0;
    MakeButton("button", {540, 1000}, clicks);
    struct Case {
        const char* name;
        std::vector<glm::vec2> path;  // down at the first point, up at the last
        int clicks;
    };
    for (const Case& c : {
             Case{"a tap", {{540, 1000}}, 1},
             Case{"a small wobble", {{540, 1000}, {560, 1020}, {550, 990}}, 1},
             Case{"slid off and lifted", {{540, 1000}, {540, 1200}, {540, 1500}}, 0},
             Case{"slid off and back", {{540, 1000}, {540, 1500}, {540, 1010}}, 1},
             Case{"slid on from outside", {{540, 1500}, {540, 1000}}, 0},
         }) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        Touch(Kind::Down, 7, c.path.front());
        Frames(1);
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            Touch(Kind::Move, 7, c.path[i]);
            Frames(1);
        }
        Touch(Kind::Up, 7, c.path.back());
        Frames(1);
        EXPECT_EQ(clicks, c.clicks);
    }
}

// A finger held on a repeat button repeats five times a second; a second
// finger tapping elsewhere meanwhile neither stops nor doubles it, and
// sliding off stops it.
TEST_F(TouchTest, AHeldFingerRepeatsUntilItLiftsOrSlidesOff) {
    int clicks = 0;
    engine::Button* button = MakeButton("btnStamina", {540, 1000}, clicks);
    auto* hold = button->gameObject()->AddComponent<CheckPressAndHold>();
    int repeats = 0;
    hold->eventHoldAndPress.AddListener([&] { ++repeats; });

    Touch(Kind::Down, 1, {540, 1000});
    Frames(31);
    Touch(Kind::Down, 2, {200, 300});
    Touch(Kind::Up, 2, {200, 300});
    Frames(30);
    EXPECT_EQ(repeats, 5);
    Touch(Kind::Up, 1, {540, 1000});
    Frames(30);
    EXPECT_EQ(repeats, 5);
    EXPECT_EQ(clicks, 1);

    Touch(Kind::Down, 1, {540, 1000});
    Frames(15);  // one repeat
    Touch(Kind::Move, 1, {540, 1600});
    Frames(60);
    Touch(Kind::Up, 1, {540, 1600});
    Frames(1);
    EXPECT_EQ(repeats, 6);
    EXPECT_EQ(clicks, 1);
}

// The window's own event pump: SDL's finger events reach the pointer in
// drawable pixels, a second finger is dropped, and the mouse copy SDL makes
// of a touch does not press a second time.
TEST_F(TouchTest, TheWindowTurnsFingersIntoOnePointer) {
    engine::WindowOptions options;
    options.headless = true;
    if (!engine::Window::Open(options))
        GTEST_SKIP() << "no offscreen OpenGL here (SDL offscreen driver with Mesa EGL)";
    const glm::vec2 screen = Input::screenSize;
    Push(Finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f));
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    Push(Finger(SDL_FINGERDOWN, 6, 0.75f, 0.1f));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(0.25f, 0.5f) * screen);
    EXPECT_EQ(Input::FrameEvents().size(), 1u);

    Push(Finger(SDL_FINGERUP, 6, 0.75f, 0.1f));
    Push(MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Push(Finger(SDL_FINGERUP, 5, 0.25f, 0.5f));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    engine::Window::Close();
}

}  // namespace
