// What a player sees of the main scene's layout: nothing covers the reward
// amounts, the stamina bar's icon stays clear of the bar, and a closed part
// selector leaves nothing on screen.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/UIMainIdle.h"
#include "game/idle_ui/UIMuscleUp.h"
#include "game/idle_ui/UIUnlockDumbell.h"
#include "tests/game_fixture.h"

namespace {

using engine::GameObject;

// A rectangle on screen, in framebuffer pixels.
struct Box {
    glm::vec2 lo, hi;
};

Box ScreenBox(GameObject* o) {
    engine::EventSystem::LayoutAll();
    const engine::RectTransform* r = engine::RectOf(o);
    const glm::mat4 m = r->localToWorldMatrix();
    const glm::vec2 a = m * glm::vec4(r->rectMin(), 0, 1), b = m * glm::vec4(r->rectMax(), 0, 1);
    return {glm::min(a, b), glm::max(a, b)};
}

bool Overlap(const Box& a, const Box& b) {
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
}

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
}

class MainLayoutTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Launch();
    }
    static GameObject* Object(const std::string& path) {
        const auto found = engine::World::FindByPath(path);
        return found.size() == 1 ? found[0] : nullptr;
    }
    void ExpectApart(const std::string& a, const std::string& b) {
        GameObject* oa = Object(a);
        GameObject* ob = Object(b);
        ASSERT_TRUE(oa && ob) << a << " or " << b << " is missing";
        const Box ba = ScreenBox(oa), bb = ScreenBox(ob);
        EXPECT_FALSE(Overlap(ba, bb)) << a << " " << ba << " overlaps " << b << " " << bb;
    }
};

// At the longest amount a reward shows, the two buttons below it cover
// neither the amount nor each other, on every popup that pays.
TEST_F(MainLayoutTest, RewardButtonsStayClearOfTheLongestAmount) {
    struct Case {
        std::string popup, page, reward, plain;
    };
    for (const Case& c :
         {Case{"UIMuscleUp", "UIMuscleUp/panel", "UIMuscleUp/btnReward", "UIMuscleUp/btnNotks"},
          Case{"UIUnlockDumbell", "UIUnlockDumbell/panel", "UIUnlockDumbell/btnReward",
               "UIUnlockDumbell/btnNotks"},
          Case{"UIResult", "UIResult/panel/objWin", "objWin/btnAdsWin", "objWin/btnNoThankWin"},
          Case{"UIResult", "UIResult/panel/objLose", "objLose/btnAdsLose",
               "objLose/btnNoThankLose"}}) {
        SCOPED_TRACE(c.page);
        const std::string amount = c.page + "/reward/txtMoney";
        auto* text = Find<engine::Text>(amount);
        auto* popup = Find<BaseUI>(c.popup);
        ASSERT_TRUE(text && popup);
        text->text = "999,9az";
        Object(c.page)->SetActive(true);  // a result shows one of its two pages
        popup->ShowPopup(false);
        Frames(60);  // the panel and the buttons have popped in
        ExpectApart(amount, c.reward);
        ExpectApart(amount, c.plain);
        ExpectApart(c.reward, c.plain);
        popup->HidePopup(false);
    }
}

TEST_F(MainLayoutTest, TheStaminaIconSitsBesideTheBar) {
    ExpectApart("parentProgressStamina/icon", "parentProgressStamina");
}

// Closed, the selector takes all it carries off the screen, its marker arrow
// too; only its toggle stays.
TEST_F(MainLayoutTest, AClosedSelectorLeavesNothingOnScreen) {
    auto* panel = Find<UIMainIdle>("UIMainIdle");
    ASSERT_TRUE(panel);
    panel->ToggleSelectType();
    Frames(60);
    const Box screen{{0, 0}, engine::Input::screenSize};
    std::vector<GameObject*> pending{panel->parentButtonTypePart};
    int checked = 0;
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        for (engine::Transform* child : o->transform()->children())
            pending.push_back(child->gameObject());
        if (!o->GetComponent<engine::Graphic>()) continue;
        ++checked;
        const Box b = ScreenBox(o);
        EXPECT_FALSE(Overlap(b, screen)) << o->name() << " at " << b;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace

// The launch's first frame has the loading screen alone, on show; the rest
// of the main scene is built behind it and wakes a few frames later, and
// the first load then counts from the screen as it stands.
TEST_F(MainLayoutTest, TheFirstFrameShowsTheLoadingScreenAloneAndTheRestFollows) {
    engine::World::Reset();
    GameStateManager::OnStateChanged.clear();
    engine::SceneManager::SetBuildList(GameBuildList(content));
    engine::EventSystem::Install();
    engine::SceneManager::LoadScene(0);
    Frames(1);
    auto* loading = Find<BaseUI>("UILoading");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(engine::World::FindByPath("UIMainIdle").empty());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);

    FramesUntilLoaded(0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::SceneIdle);
    EXPECT_EQ(loading->canvasGroup->alpha, 1.0f);
    Frames(60);
    EXPECT_EQ(loading->canvasGroup->alpha, 1.0f);  // still counting, never faded
}
