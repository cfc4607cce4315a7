// Every screen of the main scene at the screen shapes players have: a
// desktop window, a tall phone with a notch, a 16:9 phone and a tablet.
// Every control a player can see lies inside the safe area and is big
// enough for a thumb, no two overlap, and every label fits its box at the
// longest values it shows.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/idle_ui/UIMain.h"
#include "tests/ads_settings.h"
#include "tests/game_fixture.h"
#include "tests/picture.h"

namespace {

using engine::GameObject;

struct Shape {
    const char* name;
    glm::vec2 screen;
    float pixelsPerDp;
    glm::vec4 insets;  // left, top, right, bottom
};

// Pixels per dp as the devices of those shapes have them (a 540x960 window
// stands for a small phone).
const Shape kShapes[] = {
    {"540x960", {540, 960}, 1.5f, {}},
    {"1080x2400 with a notch", {1080, 2400}, 2.625f, {0, 120, 0, 60}},
    {"1080x1920", {1080, 1920}, 3.0f, {}},
    {"1536x2048", {1536, 2048}, 2.0f, {}},
};

constexpr float kThumbDp = 48.0f;
// A label may shrink to fit its box, but not below this share of its size.
constexpr float kSmallestFit = 0.6f;

// The longest values the game shows: the largest amount, and the longest
// opponent name of the shipped ladder.
const char* const kLongestAmount = "999,9az";

struct Box {
    glm::vec2 lo, hi;
    glm::vec2 size() const { return hi - lo; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
}

Box ScreenBox(const GameObject* o) {
    const engine::RectTransform* r = engine::RectOf(const_cast<GameObject*>(o));
    glm::vec3 c[4];
    r->WorldCorners(c);
    Box b{glm::vec2(c[0]), glm::vec2(c[0])};
    for (const glm::vec3& p : c) {
        b.lo = glm::min(b.lo, glm::vec2(p));
        b.hi = glm::max(b.hi, glm::vec2(p));
    }
    return b;
}

// The area that takes a press: the hit rectangles of the graphics that catch
// the pointer for the button.
Box HitBox(const engine::Button* button) {
    std::vector<const engine::Graphic*> graphics;
    std::vector<const engine::Transform*> pending{button->transform()};
    while (!pending.empty()) {
        const engine::Transform* t = pending.back();
        pending.pop_back();
        if (!t->gameObject()->activeInHierarchy()) continue;
        for (const engine::Graphic* g : t->gameObject()->GetComponents<engine::Graphic>())
            if (g->raycastTarget && g->enabled()) graphics.push_back(g);
        for (const engine::Transform* child : t->children()) pending.push_back(child);
    }
    if (graphics.empty()) return ScreenBox(button->gameObject());
    Box box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const engine::Graphic* g : graphics) {
        glm::vec2 lo, hi;
        g->HitRect(lo, hi);
        const glm::mat4 m = g->rectTransform()->localToWorldMatrix();
        const glm::vec2 a = m * glm::vec4(lo, 0, 1), b = m * glm::vec4(hi, 0, 1);
        box.lo = glm::min(box.lo, glm::min(a, b));
        box.hi = glm::max(box.hi, glm::max(a, b));
    }
    return box;
}

// The screen an object belongs to: the canvas's child it lies under.
const GameObject* ScreenOf(const GameObject* o) {
    const engine::Transform* t = o->transform();
    while (t->parent() && t->parent()->parent()) t = t->parent();
    return t->gameObject();
}

std::string PathOf(const GameObject* o) {
    std::string path = o->name();
    for (const engine::Transform* t = o->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// Drawn at all: active, and not faded out by a canvas group.
bool Visible(const GameObject* o) {
    if (!o->activeInHierarchy()) return false;
    float alpha = 1.0f;
    for (const engine::Transform* t = o->transform(); t; t = t->parent())
        for (auto* g : t->gameObject()->GetComponents<engine::CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha;
    return alpha > 0.01f;
}

bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const engine::Transform* t = b->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == a) return true;
    return false;
}

template <class T>
void Collect(engine::Transform* t, std::vector<T*>& out) {
    for (T* c : t->gameObject()->GetComponents<T>())
        if (c->enabled() && Visible(c->gameObject())) out.push_back(c);
    for (engine::Transform* child : t->children()) Collect(child, out);
}

class ScreenShapesTest : public GameTest {
protected:
    void TearDown() override {
        engine::Input::screenSize = {1080.0f, 1920.0f};
        engine::Input::safeAreaInsets = glm::vec4(0.0f);
        GameTest::TearDown();
    }

    static std::string LongestOpponentName() {
        const auto shipped = LoadContent(GameFolders::ShippedContentDir());
        std::string longest;
        for (const auto& row : shipped.content.dataGame.Tournament)
            if (row.Name.size() > longest.size()) longest = row.Name;
        return longest;
    }

    // Every label that shows an amount or a name gets its longest value.
    void FillLongest() {
        const std::string name = LongestOpponentName();
        std::vector<engine::Canvas*> canvases;
        engine::EventSystem::Canvases(canvases);
        for (engine::Canvas* canvas : canvases) {
            std::vector<engine::Text*> texts;
            Collect(canvas->transform(), texts);
            for (engine::Text* text : texts) {
                const std::string& n = text->gameObject()->name();
                if (n == "txtIncome")
                    text->text = std::string(kLongestAmount) + "/s";
                else if (n.rfind("txtMoney", 0) == 0 || n == "txtGem")
                    text->text = kLongestAmount;
                else if (n.find("Enemy") != std::string::npos ||
                         PathOf(text->gameObject()).find("objNameEnemy") != std::string::npos)
                    text->text = name;
            }
        }
    }

    // What the player sees now, checked.
    void CheckScreen(const Shape& shape, const std::string& screen) {
        SCOPED_TRACE(screen);
        FillLongest();
        engine::EventSystem::LayoutAll();
        const glm::vec2 s = shape.screen;
        const Box safe{{shape.insets.x, shape.insets.w},
                       {s.x - shape.insets.z, s.y - shape.insets.y}};
        const Box whole{{0, 0}, s};
        std::vector<engine::Button*> buttons;
        std::vector<engine::Text*> texts;
        std::vector<engine::Canvas*> canvases;
        engine::EventSystem::Canvases(canvases);
        for (engine::Canvas* canvas : canvases) {
            Collect(canvas->transform(), buttons);
            Collect(canvas->transform(), texts);
        }
        auto inside = [](const Box& b, const Box& area) {
            return b.lo.x >= area.lo.x - 1 && b.lo.y >= area.lo.y - 1 && b.hi.x <= area.hi.x + 1 &&
                   b.hi.y <= area.hi.y + 1;
        };
        const float thumb = kThumbDp * shape.pixelsPerDp;
        for (engine::Button* button : buttons) {
            const Box drawn = ScreenBox(button->gameObject());
            // What of the hit area a thumb can reach.
            Box hit = HitBox(button);
            hit.lo = glm::max(hit.lo, safe.lo);
            hit.hi = glm::min(hit.hi, safe.hi);
            const std::string path = PathOf(button->gameObject());
            ++checkedButtons;
            EXPECT_TRUE(inside(drawn, safe))
                << path << " at " << drawn << " leaves the safe area " << safe;
            EXPECT_GE(std::min(hit.size().x, hit.size().y), thumb - 0.5f)
                << path << " takes a press over " << hit.size().x / shape.pixelsPerDp << "x"
                << hit.size().y / shape.pixelsPerDp << " dp";
        }
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const GameObject* a = buttons[i]->gameObject();
                const GameObject* b = buttons[j]->gameObject();
                // Screens that are never up together are not compared.
                if (IsAncestor(a, b) || IsAncestor(b, a) || ScreenOf(a) != ScreenOf(b)) continue;
                const Box ba = HitBox(buttons[i]), bb = HitBox(buttons[j]);
                const bool overlap = ba.lo.x < bb.hi.x - 1 && bb.lo.x < ba.hi.x - 1 &&
                                     ba.lo.y < bb.hi.y - 1 && bb.lo.y < ba.hi.y - 1;
                EXPECT_FALSE(overlap)
                    << PathOf(a) << " " << ba << " overlaps " << PathOf(b) << " " << bb;
            }
        for (engine::Text* text : texts) {
            if (text->text.empty() || text->color.a <= 0.01f) continue;
            const std::string path = PathOf(text->gameObject());
            ++checkedTexts;
            const engine::RectTransform* r = text->rectTransform();
            const glm::vec2 box = r->size();
            EXPECT_LE(static_cast<float>(text->fontSize), box.y * 1.05f)
                << path << ": a " << text->fontSize << " unit font in a box " << box.y << " high";
            const auto layout = engine::Fonts::Layout(text->text, text->bold, text->fontSize);
            if (layout.characters.empty()) continue;
            const float width = text->wrap ? std::min(layout.characters.back().right, box.x)
                                           : layout.characters.back().right;
            const float fit = width > box.x ? box.x / width : 1.0f;
            EXPECT_GE(fit, text->shrinkToFit ? kSmallestFit : 1.0f)
                << path << ": \"" << text->text << "\" is " << width << " wide in a box " << box.x
                << " wide";
            // The glyphs as drawn (the box may reach past them) stay on
            // the screen.
            const Box b = ScreenBox(text->gameObject());
            const float drawnWidth = std::min(width, box.x) * (b.size().x / box.x);
            float left = b.lo.x;
            if (text->alignment == engine::Text::HAlign::Center)
                left = 0.5f * (b.lo.x + b.hi.x - drawnWidth);
            else if (text->alignment == engine::Text::HAlign::Right)
                left = b.hi.x - drawnWidth;
            const Box glyphs{{left, b.lo.y}, {left + drawnWidth, b.hi.y}};
            EXPECT_TRUE(inside(glyphs, whole)) << path << " at " << glyphs << " is off the screen";
        }
    }

    int checkedButtons = 0;
    int checkedTexts = 0;
};

TEST_F(ScreenShapesTest, EveryScreenFitsEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        engine::Input::screenSize = shape.screen;
        engine::Input::safeAreaInsets = shape.insets;
        Launch();
        CheckScreen(shape, "the idle screen");

        // Each popup and screen of the main scene, shown on its own; a popup
        // with pages shows each page.
        std::vector<BaseUI*> popups;
        std::vector<engine::Canvas*> canvases;
        engine::EventSystem::Canvases(canvases);
        for (engine::Canvas* canvas : canvases) {
            std::vector<engine::Transform*> pending{canvas->transform()};
            while (!pending.empty()) {
                engine::Transform* t = pending.back();
                pending.pop_back();
                if (auto* popup = t->gameObject()->GetComponent<BaseUI>()) popups.push_back(popup);
                for (engine::Transform* child : t->children()) pending.push_back(child);
            }
        }
        EXPECT_GE(popups.size(), 6u);
        for (BaseUI* popup : popups) {
            if (popup->isShow) continue;  // the screens already up were checked above
            popup->gameObject()->SetActive(true);
            popup->ShowPopup(false);
            Frames(60);
            CheckScreen(shape, PathOf(popup->gameObject()));
            popup->HidePopup(false);
            Frames(30);
        }
    }
    EXPECT_GT(checkedButtons, 40);
    EXPECT_GT(checkedTexts, 80);
}

// A popup left hidden while the screen changed its shape and its layout was
// edited shows on its first frame exactly as a layout from scratch places
// it, every object of it.
TEST_F(ScreenShapesTest, APopupLongHiddenShowsLaidOutOnItsFirstFrame) {
    engine::Input::screenSize = kShapes[0].screen;
    engine::Input::safeAreaInsets = kShapes[0].insets;
    Launch();
    Frames(600);
    engine::Input::screenSize = kShapes[1].screen;
    engine::Input::safeAreaInsets = kShapes[1].insets;
    Frames(600);
    auto* popup = Find<BaseUI>("UIMuscleUp");
    ASSERT_NE(popup, nullptr);
    // A layout edit reaches the hidden popup, as a content reload puts one.
    auto* button = Find<engine::Button>("UIMuscleUp/btnNotks");
    ASSERT_NE(button, nullptr);
    engine::RectOf(button->gameObject())->anchoredPosition.x += 40.0f;
    Frames(60);
    popup->ShowPopup(false);
    std::vector<engine::UIBatch> batches;
    engine::BuildUIBatches(batches);  // the frame it shows

    struct Placed {
        engine::RectTransform* rect;
        glm::vec2 size;
        glm::vec3 position;
    };
    std::vector<Placed> shown;
    std::vector<engine::Transform*> pending{popup->transform()};
    while (!pending.empty()) {
        engine::Transform* t = pending.back();
        pending.pop_back();
        if (auto* r = engine::RectOf(t->gameObject()))
            shown.push_back({r, r->size(), r->localPosition});
        for (engine::Transform* child : t->children()) pending.push_back(child);
    }
    ASSERT_GT(shown.size(), 10u);
    engine::RectOf(popup->gameObject())->LayoutHidden();
    for (const Placed& p : shown) {
        SCOPED_TRACE(PathOf(p.rect->gameObject()));
        EXPECT_EQ(p.size, p.rect->size());
        EXPECT_EQ(p.position.x, p.rect->localPosition.x);
        EXPECT_EQ(p.position.y, p.rect->localPosition.y);
    }
}

}  // namespace

namespace {

class ScreenShapeFlagsTest : public ::testing::Test {
protected:
    int Run(const std::string& args) {
        const std::string command = std::string(IDLETRAINER_EXE) + " --headless --data-dir " +
                                    dir.path().string() + " " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    PrefsTestDir dir;
};

TEST_F(ScreenShapeFlagsTest, BadSizesAndInsetsExitWithTwo) {
    for (const char* bad :
         {"--window 540", "--window 540x", "--window x960", "--window 0x960", "--window 540x-960",
          "--window 540x960x2", "--window 99999x960", "--size 54Ox960", "--safe-area 0,120,0",
          "--safe-area 0,-1,0,0", "--safe-area 0,1,0,0,0", "--safe-area nan,0,0,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Run(std::string(bad) + " --seconds 0.1"), 2);
    }
}

TEST_F(ScreenShapeFlagsTest, AScreenshotHasTheWindowsSize) {
    if (!OffscreenGLAvailable()) GTEST_SKIP() << "this machine cannot draw offscreen";
    ServeNoAds(dir.path());
    const auto shot = dir.path() / "tall.png";
    ASSERT_EQ(Run("--window 1080x2400 --safe-area 0,120,0,60 --seconds 0.2 --screenshot " +
                  shot.string() + " --at 0.1"),
              0);
    const Picture picture = Picture::Load(shot);
    EXPECT_EQ(picture.width, 1080);
    EXPECT_EQ(picture.height, 2400);
}

}  // namespace
