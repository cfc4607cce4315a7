// The muscle-up and dumbbell popups in the real main scene.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/core/BaseUI.h"
#include "game/core/EventDispatcher.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIMuscleUp.h"
#include "game/idle_ui/UIUnlockDumbell.h"
#include "game/training/DataManager.h"
#include "game/training/Rewards.h"
#include "tests/game_fixture.h"

namespace {

// The expected values follow base price times a part factor times 1.2 to the level. With base 100
// an arm pays 400 x 1.2^level, so level 1 gives 480 and level 7 gives 1433.27; a leg starts from
// 500 and the body from 600.
TEST(MilestoneRewards, SinglePrecisionFormulas) {
    struct Muscle {
        TypePart part;
        double reward;
    };
    for (const Muscle& m :
         {Muscle{TypePart::Arm, 480}, Muscle{TypePart::Leg, 600}, Muscle{TypePart::Body, 720}}) {
        EXPECT_NEAR(MuscleUpReward(100.0f, m.part, 1), m.reward, 1e-3);
        EXPECT_NEAR(5 * MuscleUpReward(100.0f, m.part, 1), 5 * m.reward, 5e-3);
    }
    // The product is single precision: 1433.2727 where the double power
    // gives 1433.2723 (a float step here is 0.00012).
    EXPECT_NEAR(MuscleUpReward(100.0f, TypePart::Arm, 7), 1433.2727, 2e-4);
    EXPECT_NEAR(DumbbellReward(100.0f, 1), 1200.0, 1e-3);
    // The exponent grows by ten a level, as 10 x level - 9: level 1 gives 1000 x 1.2 = 1200, level
    // 2 uses 1.2^11, and level 0 uses 1.2^-9, which is 193.81.
    EXPECT_NEAR(DumbbellReward(100.0f, 2), 1000.0 * std::pow(1.2, 11), 0.05);
    EXPECT_NEAR(DumbbellReward(100.0f, 0), 193.81, 0.01);
}

class MilestonePopupTest : public GameTest {
protected:
    // The lookups come after Launch because they fetch objects that exist once the scene is up.
    // The three pointers are borrowed, not owned by the fixture.
    void SetUp() override {
        GameTest::SetUp();
        Launch();
        data = DataManager::instance.get();
        muscle = Find<UIMuscleUp>("UIMuscleUp");
        dumbbell = Find<UIUnlockDumbell>("UIUnlockDumbell");
    }
    DataManager* data = nullptr;
    UIMuscleUp* muscle = nullptr;
    UIUnlockDumbell* dumbbell = nullptr;
};

TEST_F(MilestonePopupTest, MuscleUpShowsTheRowsAndPaysOnceOnNoThanks) {
    data->baseStat.basePrice = 100.0f;
    data->dataGame.Upgrade[1].Star = 1;
    // Row 2 is the level being reached and row 1 the one before it, so the new stars follow a Star
    // of 2 and the old ones a Star of 1.
    data->dataGame.Upgrade[2].Star = 2;
    data->levelCurrent = 2;
    data->CurrentPart = TypePart::Leg;
    muscle->OnShowUIMuscleUp({});
    EXPECT_EQ(muscle->txtNamePart->text, "Leg");
    EXPECT_EQ(muscle->txtMuscleOld->text, "100");
    EXPECT_EQ(muscle->txtMuscleNew->text, "110");
    EXPECT_EQ(muscle->txtMuscleIncress->text, "+10");
    EXPECT_FALSE(muscle->starOld[0]->activeSelf());  // Star 1 lights no old star
    EXPECT_TRUE(muscle->starNew[0]->activeSelf());
    EXPECT_TRUE(muscle->starNew[1]->activeSelf());
    EXPECT_FALSE(muscle->starNew[2]->activeSelf());
    EXPECT_EQ(muscle->txtMoney->text, "720");
    EXPECT_TRUE(muscle->popup->canvasGroup->interactable);

    data->levelCurrent = 1;  // a second opening overwrites the reward
    muscle->OnShowUIMuscleUp({});
    // Read after both openings, so the difference holds nothing but the payment: 500 x 1.2 = 600
    // for a leg at level 1, not the 720 of the first opening.
    const double before = PlayerPrefSave::GetMoney();
    muscle->ButtonNotks();
    EXPECT_NEAR(PlayerPrefSave::GetMoney() - before, 600.0, 1e-3);
    EXPECT_FALSE(muscle->popup->canvasGroup->interactable);  // no second payment by a press
}

TEST_F(MilestonePopupTest, DumbbellShowsTheWeightTextAsStoredAndPaysItsReward) {
    data->baseStat.basePrice = 100.0f;
    data->levelCurrent = 2;  // fixture row 2: Weight 2, "7,5 kg"
    dumbbell->OnShowUIUnlockDumbell({});
    EXPECT_EQ(dumbbell->txtWeight->text, "7,5 kg");
    EXPECT_EQ(dumbbell->txtMoney->text, "7,4K");
    const double before = PlayerPrefSave::GetMoney();
    dumbbell->ButtonNotks();
    // The double formula gives 7430.0837, which is 0.003 away and outside this tolerance, so
    // computing the reward in double precision would fail here.
    EXPECT_NEAR(PlayerPrefSave::GetMoney() - before, 7430.0869, 1e-3);  // single precision
}

// Whatever button a player finds on a reward popup, none closes it without
// paying: the popup either stays open or has paid its reward.
TEST_F(MilestonePopupTest, EveryWayOutOfARewardPopupPays) {
    for (RewardPopup* popup : std::initializer_list<RewardPopup*>{muscle, dumbbell}) {
        SCOPED_TRACE(popup->gameObject()->name());
        std::vector<engine::Button*> buttons;
        std::vector<engine::Transform*> pending{popup->transform()};
        // Walks the popup's whole subtree with an explicit stack, so buttons nested at any depth
        // are collected.
        while (!pending.empty()) {
            engine::Transform* t = pending.back();
            pending.pop_back();
            for (engine::Transform* child : t->children()) pending.push_back(child);
            if (auto* b = t->gameObject()->GetComponent<engine::Button>()) buttons.push_back(b);
        }
        int waysOut = 0;
        for (engine::Button* button : buttons) {
            SCOPED_TRACE(button->gameObject()->name());
            data->levelCurrent = 2;  // the training manager sets it again every frame
            if (popup == muscle)
                muscle->OnShowUIMuscleUp({});
            else
                dumbbell->OnShowUIUnlockDumbell({});
            Frames(60);
            // Taken after the sixty frames, so money that changes while the popup opens is not
            // counted as its payment.
            const double before = PlayerPrefSave::GetMoney();
            button->onClick.Invoke();
            Frames(1);
            if (popup->popup->canvasGroup->interactable) continue;  // still open
            ++waysOut;
            // The reward is read after the popup has closed, so paying must leave that field
            // unchanged.
            EXPECT_NEAR(PlayerPrefSave::GetMoney() - before, popup->reward, 1e-6);
        }
        // Without this, a popup that no button closes would pass with no payment checked.
        EXPECT_GE(waysOut, 1);
    }
}

}  // namespace
