// The HUD's income label is written only when the rate changes, and then
// at once.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "game/core/CurrencyManager.h"
#include "game/idle_ui/UIController.h"
#include "game/idle_ui/UIMain.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"

namespace {

class IncomeLabelTest : public GameTest {};

TEST_F(IncomeLabelTest, FollowsTheRateOnTheFrameItChanges) {
    Launch();
    engine::Text* label = UIController::instance->UIMain->txtIncome;
    ASSERT_NE(label, nullptr);
    DataManager& data = *DataManager::instance;
    Frames(1);
    const std::string before = label->text;
    EXPECT_EQ(before, CurrencyManager::Convert(data.income) + "/s");

    label->text = "stale";  // not rewritten while the rate stays
    Frames(1);
    EXPECT_EQ(label->text, "stale");

    data.LevelArm += 20;
    Frames(1);
    EXPECT_EQ(label->text, CurrencyManager::Convert(data.income) + "/s");
    EXPECT_NE(label->text, before);
}

}  // namespace
