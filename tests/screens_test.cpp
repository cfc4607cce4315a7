// The popup base, the loading screen, the HUD, the settings popup and the
// motion helpers, driven frame by frame without a window.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseUI.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/core/UILoading.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/NotiManager.h"
#include "game/presentation/UISetting.h"
#include "game/training/DataManager.h"
#include "tests/prefs_test_dir.h"
#include "tests/world_fixture.h"

using engine::GameObject;

namespace {

// Fixture for UI driven by frame counts. Each test starts with an open preference store, an empty
// main scene, the event system and one canvas to parent its objects under. The tests treat 60
// frames as one second, so a number passed to Frames is a duration, and a check with no Frames
// call before it looks at what the previous call did immediately.
class ScreensTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A fatal failure in SetUp also keeps the test body from running, so no test touches the
        // preferences without an open store.
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.path()));
        LoadEmptyMainScene();
        engine::EventSystem::Install();
        canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    // Builds a popup with a scaled panel inside it. The batch is a local, so it lasts until the
    // function returns, by which time isShow, isAutoHide and PopupShow are all set.
    BaseUI* Popup(bool isShow, bool autoHide = false) {
        engine::ComponentBatch batch;  // fields are set before the popup wakes
        GameObject* o = engine::CreateUIObject("popup", canvas->transform());
        // Stretched over the canvas and carrying an Image, so the pointer query in the first test
        // finds the popup without placing a pointer.
        engine::RectOf(o)->Stretch();
        o->AddComponent<engine::CanvasGroup>();
        o->AddComponent<engine::Image>();
        auto* base = o->AddComponent<BaseUI>();
        base->isShow = isShow;
        base->isAutoHide = autoHide;
        GameObject* panel = engine::CreateUIObject("panel", o->transform());
        // Two rather than one, so a test can tell a pop that ends at the panel's own scale from
        // one that ends at a fixed 1.
        panel->transform()->localScale = glm::vec3(2.0f);
        base->PopupShow = panel;
        return base;
    }

    // GoogleTest builds a new fixture object for each test, so each gets its own directory,
    // constructed before SetUp opens the store in it.
    PrefsTestDir dir;
    GameObject* canvas = nullptr;
};

TEST_F(ScreensTest, ShowingAtOnceIsOpaqueAndClickableInTheSameFrame) {
    BaseUI* popup = Popup(false);  // fades out from its creation
    Frames(1);
    // Called one frame into the creation fade. The three checks follow without another frame, so
    // the call itself must set alpha and both input flags.
    popup->ShowPopup(false);
    EXPECT_EQ(popup->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(popup->canvasGroup->blocksRaycasts);
    EXPECT_TRUE(popup->canvasGroup->interactable);
    // The creation fade no longer runs on: the popup stays visible.
    Frames(60);
    EXPECT_EQ(popup->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(engine::EventSystem::IsPointerOverUI());

    popup->HidePopup(true);  // input stops at once while it fades
    EXPECT_FALSE(popup->canvasGroup->blocksRaycasts);
    EXPECT_GT(popup->canvasGroup->alpha, 0.0f);
    // The fade has 31 frames, a little over half a second, to reach exactly zero.
    Frames(31);
    EXPECT_EQ(popup->canvasGroup->alpha, 0.0f);
}

// Traced in frames: first show at 0, second at 60, still clickable at 150, hidden by 181. A timer
// left over from the first show would fire at 120, two seconds in, and fail the check at 150.
TEST_F(ScreensTest, AutoHideCountsFromTheLatestShowAndThePanelPopsFromZero) {
    BaseUI* popup = Popup(false, true);
    Frames(1);
    popup->ShowPopup(true);
    // Read before any frame runs: the show call itself must collapse the panel, or it would flash
    // at full size before growing.
    EXPECT_EQ(popup->PopupShow->transform()->localScale, glm::vec3(0.0f));
    Frames(60);
    EXPECT_EQ(popup->PopupShow->transform()->localScale, glm::vec3(2.0f));
    popup->ShowPopup(true);  // one second later
    Frames(90);              // 2.5 s after the first show
    EXPECT_TRUE(popup->canvasGroup->blocksRaycasts);
    Frames(31);  // 2 s after the second
    EXPECT_FALSE(popup->canvasGroup->blocksRaycasts);
}

// Counts how often the end event arrives. An exact count catches a repeated post as well as a
// missing one.
class EndCounter : public engine::Component {
public:
    int ends = 0;
    void OnEnd(const std::any&) { ++ends; }
};

// Covers both orders of events: a load reported complete before the count has begun, where the
// count decides when the screen ends, and a load still running when the count is through, where
// the report decides.
TEST_F(ScreensTest, LoadingCountsToAHundredThenPostsItsEndOnce) {
    // On the heap so that it can be ended in mid-test by the delete below, once the label and the
    // fill image are assigned.
    engine::ComponentBatch* batch = new engine::ComponentBatch;
    GameObject* screen = engine::CreateUIObject("UILoading", canvas->transform());
    screen->AddComponent<engine::CanvasGroup>();
    screen->AddComponent<BaseUI>();
    auto* loading = screen->AddComponent<UILoading>();
    loading->txtProgress =
        engine::CreateUIObject("txt", screen->transform())->AddComponent<engine::Text>();
    // A marker text, to show that opening the screen leaves the label alone until the first step.
    loading->txtProgress->text = "previous";
    loading->imgFill =
        engine::CreateUIObject("fill", screen->transform())->AddComponent<engine::Image>();
    delete batch;
    auto* counter = GameObject::Create("counter")->AddComponent<EndCounter>();
    Observer::EventDispatcher::Instance()->RegisterListener(
        EventID::OnAnimationEndLoading, Observer::EventCallback::Of(counter, &EndCounter::OnEnd));
    // True opens the screen, false reports the load as complete.
    auto post = [](bool show) {
        Observer::EventDispatcher::Instance()->PostEvent(EventID::OnShowLoading,
                                                         MessageUILoading{show});
    };
    Frames(1);

    post(true);
    post(false);                                        // a load that completes at once
    EXPECT_EQ(loading->txtProgress->text, "previous");  // until the first wait ends
    Frames(2);
    EXPECT_EQ(loading->txtProgress->text, "1%");
    // That makes 199 frames. At two frames a step, 99 steps take 198, so the label reads 99% and
    // the last step is still one frame away.
    Frames(197);
    EXPECT_EQ(loading->txtProgress->text, "99%");
    EXPECT_EQ(counter->ends, 0);
    Frames(1);  // 100 waits of two frames each
    EXPECT_EQ(loading->txtProgress->text, "100%");
    EXPECT_EQ(loading->imgFill->fillAmount(), 1.0f);
    EXPECT_EQ(counter->ends, 1);
    // The screen is already invisible in the frame that posts the end, with no fade after it.
    EXPECT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);

    // A slow load holds the full bar until it is reported complete.
    post(true);
    // The count needs 200 frames, so the full bar has been held for about 60 by now. The end count
    // stays at 1, left from the first round.
    Frames(260);
    EXPECT_EQ(loading->txtProgress->text, "100%");
    EXPECT_EQ(counter->ends, 1);
    EXPECT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    post(false);
    Frames(1);
    EXPECT_EQ(counter->ends, 2);
    // Another second, to show that the finished screen does not post its end again.
    Frames(60);
    EXPECT_EQ(counter->ends, 2);
}

// The logo pulses every 1.5 s while the screen shows, and not after.
TEST_F(ScreensTest, TheLoadingLogoPulsesWhileShownAndStopsWithTheScreen) {
    engine::ComponentBatch* batch = new engine::ComponentBatch;
    GameObject* screen = engine::CreateUIObject("UILoading", canvas->transform());
    screen->AddComponent<engine::CanvasGroup>();
    screen->AddComponent<BaseUI>();
    auto* loading = screen->AddComponent<UILoading>();
    // Only the logo is assigned; the label and the fill image are left alone because this test
    // does not look at them.
    loading->logo = engine::CreateUIObject("logo", screen->transform())->transform();
    delete batch;
    Frames(1);
    Observer::EventDispatcher::Instance()->PostEvent(EventID::OnShowLoading,
                                                     MessageUILoading{true});
    Observer::EventDispatcher::Instance()->PostEvent(EventID::OnShowLoading,
                                                     MessageUILoading{false});
    float peak = 0.0f;
    // The loop ends because completion was already posted: the screen hides itself once its count
    // is through, 200 frames as in the test above.
    while (screen->GetComponent<engine::CanvasGroup>()->alpha > 0.0f) {
        Frames(1);
        // Sampled every frame, since a pulse may be back at its resting scale by the time the
        // screen hides.
        peak = std::max(peak, loading->logo->localScale.x);
    }
    EXPECT_GT(peak, 1.15f);
    Frames(60);  // a pulse under way when the screen hid may finish
    const glm::vec3 rest = loading->logo->localScale;
    // 240 frames are four seconds, more than two periods of 1.5 s, so a repeat that survived the
    // screen would show up at least twice.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        ASSERT_EQ(loading->logo->localScale, rest) << "pulsed " << i << " frames after";
    }
}

// One counter serves both the money and the gem event, so a gem post would show up as an extra
// count.
class MoneyCounter : public engine::Component {
public:
    int posts = 0;
    void OnMoney(const std::any&) { ++posts; }
};

// Follows the amounts through storage, label and event: 1500 - 5000 would be -3500 and is stored
// as 0, and 3 - 10 gems would be -7 and also ends at 0.
TEST_F(ScreensTest, EveryMoneyChangeStoresRelabelsAndPostsAndNeverGoesBelowZero) {
    engine::ComponentBatch* batch = new engine::ComponentBatch;
    GameObject* owner = engine::CreateUIObject("UIController", canvas->transform());
    auto* controller = owner->AddComponent<UIController>();
    auto* hud = owner->AddComponent<UIMain>();
    // The controller reaches the labels through this link, so it is set before the batch ends.
    controller->UIMain = hud;
    hud->txtMoney =
        engine::CreateUIObject("txtMoney", owner->transform())->AddComponent<engine::Text>();
    hud->txtGem =
        engine::CreateUIObject("txtGem", owner->transform())->AddComponent<engine::Text>();
    hud->txtIncome =
        engine::CreateUIObject("txtIncome", owner->transform())->AddComponent<engine::Text>();
    delete batch;
    auto* counter = GameObject::Create("counter")->AddComponent<MoneyCounter>();
    auto* hub = Observer::EventDispatcher::Instance();
    hub->RegisterListener(EventID::OnChangeMoney,
                          Observer::EventCallback::Of(counter, &MoneyCounter::OnMoney));
    hub->RegisterListener(EventID::OnChangeGem,
                          Observer::EventCallback::Of(counter, &MoneyCounter::OnMoney));
    // Stored before the first frame, because the labels take their first values from the
    // preferences on activation.
    PlayerPrefSave::SetMoney(1500);
    PlayerPrefSave::SetGem(3);
    Frames(1);  // first activation shows the stored values
    // 1500 is shortened to thousands with a comma as the decimal mark.
    EXPECT_EQ(hud->txtMoney->text, "1,5K");
    EXPECT_EQ(hud->txtGem->text, "3");
    EXPECT_EQ(hud->txtIncome->text, "0/s");
    // One post in all up to here, although both money and gems were stored.
    EXPECT_EQ(counter->posts, 1);

    controller->OnChangeMoney(-5000);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 0.0);
    EXPECT_EQ(hud->txtMoney->text, "0");
    EXPECT_EQ(counter->posts, 2);
    controller->OnChangeGem(-10);  // gems post nothing
    EXPECT_EQ(PlayerPrefSave::GetGem(), 0.0);
    EXPECT_EQ(counter->posts, 2);

    hud->TestMoney();  // no training manager with its test switch: nothing
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 0.0);
}

// Each toggle moves between zero and an on value of its own, 0.3 for music and 1 for sound. In
// each pair of indicators, index 0 marks off and index 1 marks on.
TEST_F(ScreensTest, SettingsToggleExactValuesAndShowTheirIndicators) {
    PlayerPrefSave::SetMusic(0.5f);  // not exactly on: shows off
    engine::ComponentBatch* batch = new engine::ComponentBatch;
    GameObject* o = engine::CreateUIObject("UISetting", canvas->transform());
    auto* setting = o->AddComponent<UISetting>();
    for (auto* pair : {&setting->objMusic, &setting->objSound, &setting->objVibration})
        for (auto& indicator : *pair) indicator = GameObject::Create("indicator", o->transform());
    delete batch;
    Frames(1);
    EXPECT_TRUE(setting->objMusic[0]->activeSelf());
    EXPECT_FALSE(setting->objMusic[1]->activeSelf());
    EXPECT_TRUE(setting->objSound[1]->activeSelf());

    // One toggle, the getter that reads back what it stored, and the value expected. That value
    // also decides the indicators: anything but zero lights index 1.
    struct Step {
        void (UISetting::*toggle)();
        float (*read)();
        float expected;
        std::array<GameObject*, 2>* indicators;
    };
    // The order of the rows matters, as each starts from what the one before stored. Music goes
    // from 0.5 to 0.3, since 0.5 does not count as on, and then to 0. Sound goes from its initial
    // 1 to 0 and back.
    for (const Step& s :
         {Step{&UISetting::ChangeMusic, &PlayerPrefSave::GetMusic, 0.3f, &setting->objMusic},
          Step{&UISetting::ChangeMusic, &PlayerPrefSave::GetMusic, 0.0f, &setting->objMusic},
          Step{&UISetting::ChangeSound, &PlayerPrefSave::GetSound, 0.0f, &setting->objSound},
          Step{&UISetting::ChangeSound, &PlayerPrefSave::GetSound, 1.0f, &setting->objSound},
          Step{&UISetting::ChangeVibration, &PlayerPrefSave::GetVibration, 0.0f,
               &setting->objVibration}}) {
        (setting->*s.toggle)();
        EXPECT_EQ(s.read(), s.expected);
        EXPECT_EQ((*s.indicators)[1]->activeSelf(), s.expected != 0.0f);
        EXPECT_EQ((*s.indicators)[0]->activeSelf(), s.expected == 0.0f);
    }
}

TEST_F(ScreensTest, HoldingRepeatsEveryFifthOfASecondWithOneTimer) {
    GameObject* o = engine::CreateUIObject("btnHold", canvas->transform());
    // Stretched so that the pointer events queued below, at 540, 960, land on the button.
    engine::RectOf(o)->Stretch();
    o->AddComponent<engine::Image>();
    auto* hold = o->AddComponent<CheckPressAndHold>();
    int repeats = 0;
    hold->eventHoldAndPress.AddListener([&] { ++repeats; });
    hold->OnPointerEnter({});
    hold->OnPointerEnter({});  // entering again restarts, never doubles
    Frames(60);
    // A tick every 12 frames gives 5 in 60. Two timers from the two enters would give 10.
    EXPECT_EQ(repeats, 5);
    hold->OnPointerExit({});
    Frames(60);
    EXPECT_EQ(repeats, 5);

    // Through the pointer: down enters, a little over a second later up
    // leaves. (Input comes before timers in a frame, so a release in the very
    // frame of the fifth tick would be handled first.)
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Down, {540, 960}});
    Frames(61);
    engine::Input::Queue({engine::Input::PointerEvent::Kind::Up, {540, 960}});
    // Long enough for two more ticks if the release had not stopped the timer; the total stays at
    // 5 + 5.
    Frames(30);
    EXPECT_EQ(repeats, 10);
}

// One notice in frames: text replaced at 30, still opaque at 59, transparent at 84, finished at
// 90. The flag, not the alpha, tells when a new notice may start from the beginning.
TEST_F(ScreensTest, ATravellingNoticeOnlyChangesItsTextAndANewOneStartsAfterIt) {
    auto* noti = canvas->AddComponent<NotiManager>();
    noti->txtDes =
        engine::CreateUIObject("txtDes", canvas->transform())->AddComponent<engine::Text>();
    noti->posFrom = engine::CreateUIObject("from", canvas->transform())->transform();
    noti->posTo = engine::CreateUIObject("to", canvas->transform())->transform();
    // The end point is 300 units above the start, so progress can be read from the label's y
    // alone.
    engine::RectOf(noti->posTo->gameObject())->anchoredPosition = {0, 300};
    Frames(1);
    ASSERT_EQ(NotiManager::instance.get(), noti);

    noti->ShowNoti("Not enough money");
    Frames(30);
    // Taken before the second call, so that a restart would show as a drop below it.
    const float y = noti->txtDes->transform()->localPosition.y;
    noti->ShowNoti("Ad not available!");
    EXPECT_EQ(noti->txtDes->text, "Ad not available!");
    Frames(1);
    EXPECT_GT(noti->txtDes->transform()->localPosition.y, y);  // no restart
    Frames(28);
    EXPECT_EQ(noti->txtDes->color.a, 1.0f);  // opaque for the first second
    // 84 frames, or 1.4 s: the text has faded out but is still moving, so the notice still counts
    // as showing.
    Frames(25);
    EXPECT_EQ(noti->txtDes->color.a, 0.0f);
    EXPECT_TRUE(noti->isShowNoti);
    Frames(6);  // the movement completes at 1.5 s
    EXPECT_FALSE(noti->isShowNoti);
    noti->ShowNoti("Not enough money");
    Frames(1);
    EXPECT_EQ(noti->txtDes->color.a, 1.0f);
    // One frame into a travel of 300 units, so a small y shows that the new notice began at the
    // start point.
    EXPECT_LT(noti->txtDes->transform()->localPosition.y, 20.0f);
}

}  // namespace
