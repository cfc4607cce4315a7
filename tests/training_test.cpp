// The trainee in the real scenes: exercise, speed, stamina material,
// dumbbells and the income that its animation pays.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/input/Input.h"
#include "game/character/ChangeAnimPlayerOnUI.h"
#include "game/character/ControlBlendShape.h"
#include "game/character/ControlSkin.h"
#include "game/core/PlayerPrefSave.h"
#include "game/idle_ui/UIController.h"
#include "game/presentation/EffectManager.h"
#include "game/training/AnimTrainManager.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"

namespace {

class TrainingTest : public GameTest {
protected:
    void Launch() {
        GameTest::Launch();
        train = Find<AnimTrainManager>("Player");
        data = DataManager::instance.get();
        ASSERT_NE(train, nullptr);
    }
    static void Tap() {
        engine::Input::Queue({engine::Input::PointerEvent::Kind::Down, {540, 700}});
        Frames(1);
        engine::Input::Queue({engine::Input::PointerEvent::Kind::Up, {540, 700}});
    }
    int Dumbbells() const {
        int n = 0;
        for (engine::Transform* child : train->transform()->children())
            if (child->gameObject()->name().starts_with("dumbbell_")) ++n;
        return n;
    }
    AnimTrainManager* train = nullptr;
    DataManager* data = nullptr;
};

TEST_F(TrainingTest, TheAnimationRunsFastWhileTappingPaysAndSlowsOneSecondAfter) {
    Launch();
    const float rowSpeed = data->dataGame.Upgrade[0].Speed;
    Frames(1);
    EXPECT_EQ(train->anim->speed, rowSpeed);
    EXPECT_EQ(train->anim->GetCurrentStateName(), "ExArm0");
    Tap();
    Frames(1);
    EXPECT_EQ(train->anim->speed, 5.0f);
    Frames(58);
    EXPECT_EQ(train->anim->speed, 5.0f);
    Frames(2);
    EXPECT_EQ(train->anim->speed, rowSpeed);
}

TEST_F(TrainingTest, StaminaDissolvesTheRingAndItsTextureScrolls) {
    Launch();
    const float full = data->StaminaRow(TypePart::Arm).Stamina;
    PlayerPrefSave::SetStaminaCurrent(TypePart::Arm, full);
    data->useStaminaArm = true;  // hold regeneration still
    Frames(1);
    EXPECT_EQ(train->mat_lava->GetFloat("_DissolveValue"), 1.0f);
    PlayerPrefSave::SetStaminaCurrent(TypePart::Arm, 0.0f);
    Frames(1);
    EXPECT_EQ(train->mat_lava->GetFloat("_DissolveValue"), 0.0f);
    const float offset = train->mat_lava->GetTextureOffset("_MainTex").y;
    Frames(60);
    EXPECT_NEAR(train->mat_lava->GetTextureOffset("_MainTex").y - offset, 0.5f, 1e-3);
}

TEST_F(TrainingTest, ADumbbellMilestoneSwapsTheModelAndAPartSwitchTakesItsOwnLevel) {
    PlayerPrefSave::SetIdEnemyCurrent(1);  // caps of 3
    Launch();
    EXPECT_EQ(Dumbbells(), 1);
    EXPECT_EQ(engine::World::FindByPath("Player/dumbbell_1").size(), 1u);
    // The trained arm reaches part level 2, a row with the heavier dumbbell.
    engine::Log::ClearCapture();
    for (TypeStats s : kAllStats) PlayerPrefSave::SetLevelPart(TypePart::Arm, s, 2);
    UIController::instance->OnChangeMoney(0);  // the panel recomputes the part levels
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("show popup change dumbbel"));
    EXPECT_EQ(Dumbbells(), 1);  // the old one went before the new one came
    EXPECT_EQ(engine::World::FindByPath("Player/dumbbell_2").size(), 1u);
    // The leg, still at level 0, holds its own light dumbbell, not the arm's.
    data->OnChangePart(TypePart::Leg);
    Frames(1);
    EXPECT_EQ(Dumbbells(), 1);
    EXPECT_EQ(engine::World::FindByPath("Player/dumbbell_1").size(), 1u);
    EXPECT_EQ(train->anim->GetCurrentStateName(), "ExLeg0");
}

TEST_F(TrainingTest, IncomeIsPaidWhenTheFirstCoinArrivesAtTheRateOfThatMoment) {
    Launch();
    train->anim->SetEnabled(false);  // only the tick below pays
    Frames(150);                     // streams already in flight land
    const double before = PlayerPrefSave::GetMoney();
    train->IncomeMoney();
    // While the coins fly the arm's level rises: fixture row 3 pays
    // 8 x 1.5 instead of 1, so the rate on arrival is 12 + 1 + 1.
    for (TypeStats s : kAllStats) PlayerPrefSave::SetLevelPart(TypePart::Arm, s, 3);
    data->LevelArm = 3;
    double paid = 0;
    for (int i = 0; i < 120 && paid == 0; ++i) {
        Frames(1);
        paid = PlayerPrefSave::GetMoney() - before;
    }
    EXPECT_EQ(paid, 14.0);
    Frames(120);
    EXPECT_EQ(PlayerPrefSave::GetMoney() - before, 14.0);  // one payment per tick

    // Without the effect manager a tick pays nothing.
    engine::Destroy(EffectManager::instance->gameObject());
    Frames(1);
    const double now = PlayerPrefSave::GetMoney();
    train->IncomeMoney();
    Frames(120);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), now);
}

TEST_F(TrainingTest, TheBodyShapeFollowsTheMuscleValues) {
    struct Case {
        float muscle, thin, strong;
    };
    for (const Case& c : {Case{30, 70, 0}, Case{100, 0, 0}, Case{150, 0, 50}, Case{250, 0, 150}}) {
        const auto [thin, strong] = ControlBlendShape::Weights(c.muscle);
        EXPECT_EQ(thin, c.thin) << c.muscle;
        EXPECT_EQ(strong, c.strong) << c.muscle;
    }
    Launch();
    auto* shape = Find<ControlBlendShape>("Player");
    ASSERT_NE(shape->skinnedMesh, nullptr);
    data->dataGame.Upgrade[0].Muscle = 150.0f;
    shape->ChangeMusclePlayer({});
    EXPECT_EQ(shape->skinnedMesh->GetBlendShapeWeight(ControlBlendShape::kArmStrong), 50.0f);
    EXPECT_EQ(shape->skinnedMesh->GetBlendShapeWeight(ControlBlendShape::kArmThin), 0.0f);
}

TEST_F(TrainingTest, RedressingLeavesOneHairAndOneTrousers) {
    Launch();
    auto* skin = Find<ControlSkin>("Player");
    skin->SetCostume();
    Frames(1);
    skin->SetCostume();
    Frames(1);
    int hair = 0, trousers = 0;
    for (engine::Transform* child : skin->transform()->children()) {
        hair += child->gameObject()->name().starts_with("hair_");
        trousers += child->gameObject()->name().starts_with("trouser_");
    }
    EXPECT_EQ(hair, 1);
    EXPECT_EQ(trousers, 1);
}

}  // namespace
