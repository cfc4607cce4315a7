// Stored indices that point outside the tables (a hand edit, an older build,
// a balance with fewer rows): the real game on the small fixture tables must
// start, train and earn, say once what it clamped, and leave the store alone.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/PlayerPrefSave.h"
#include "game/training/DataManager.h"
#include "tests/game_fixture.h"

namespace {

// Writes bad values into the preference store, launches the game on them and checks that it still
// runs. A table of cases drives the first test: each pass wipes the shared store, writes its
// values, launches with its own copy of the content and runs 300 frames. It then compares money,
// logged errors and the store with what the case expects. The second test does the same for a part
// name, which falls back to a default instead of being clamped. Stored values and content have to
// be in place before Launch.
struct StoredValue {
    std::string key;
    int value;
};

struct BadIndexCase {
    std::string what;
    std::vector<StoredValue> stored;
    std::size_t upgradeRows;  // 0: the fixture's four
    // Complete messages, each expected exactly once; an empty list means that no error at all may
    // be logged.
    std::vector<std::string> errors;
};

class StoredIndexTest : public GameTest {};

TEST_F(StoredIndexTest, OutOfTableValuesAreClampedReportedOnceAndKept) {
    // Clamping goes to the nearest end: with four rows 500 becomes 3 and -1 becomes 0. The ladder
    // differs at the top, where step 7 on two rows is legal and silent, while -3 is still
    // reported.
    const std::vector<BadIndexCase> cases = {
        {"stat level far past the table",
         {{"LevelPartArmStamina", 500}},
         0,
         {"Stored LevelPartArmStamina = 500 is not an index of the upgrade table (4 entries); "
          "using 3"}},
        {"negative stat level",
         {{"LevelPartArmStamina", -1}},
         0,
         {"Stored LevelPartArmStamina = -1 is not an index of the upgrade table (4 entries); "
          "using 0"}},
        {"every stat of another part at the limits",
         {{"LevelPartLegSpeed", INT_MAX}, {"LevelPartBodyWeight", INT_MIN}},
         0,
         {"Stored LevelPartLegSpeed = 2147483647 is not an index of the upgrade table (4 "
          "entries); using 3",
          "Stored LevelPartBodyWeight = -2147483648 is not an index of the upgrade table (4 "
          "entries); using 0"}},
        {"an old save on a balance with fewer rows",
         {{"IdEnemyCurrent", 1},
          {"LevelPartArmStamina", 2},
          {"LevelPartArmSpeed", 2},
          {"LevelPartArmWeight", 3}},
         2,
         {"Stored LevelPartArmStamina = 2 is not an index of the upgrade table (2 entries); "
          "using 1",
          "Stored LevelPartArmSpeed = 2 is not an index of the upgrade table (2 entries); using 1",
          "Stored LevelPartArmWeight = 3 is not an index of the upgrade table (2 entries); "
          "using 1"}},
        {"an exercise the part does not have",
         {{"CurrentExArm", 1}},
         0,
         {"Stored CurrentExArm = 1 is not an index of the Arm exercises (1 entries); using 0"}},
        {"a negative exercise",
         {{"CurrentExArm", -7}},
         0,
         {"Stored CurrentExArm = -7 is not an index of the Arm exercises (1 entries); using 0"}},
        {"a ladder step past the last row meets the champion again: no fault",
         {{"IdEnemyCurrent", 7}},
         0,
         {}},
        {"a negative ladder step",
         {{"IdEnemyCurrent", -3}},
         0,
         {"Stored IdEnemyCurrent = -3 is not an index of the tournament table (2 entries); "
          "using 0"}},
    };

    // Keeps the untouched tables, since content is replaced in every pass. Copying from content
    // instead would carry the two-row upgrade table into the later cases.
    const std::shared_ptr<const GameContent> fixture = content;
    for (const BadIndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameContent variant = *fixture;
        // Cutting to two rows leaves 1 as the last index, so stored levels 2 and 3 both become 1.
        if (c.upgradeRows) variant.dataGame.Upgrade.resize(c.upgradeRows);
        content = std::make_shared<const GameContent>(variant);
        // Bad values stay in the store by design, so without this wipe an earlier case's 500 would
        // be reported again in later ones.
        engine::PlayerPrefs::DeleteAll();
        for (const StoredValue& s : c.stored) engine::PlayerPrefs::SetInt(s.key, s.value);

        Launch();
        // Read after Launch, so that only money earned during the frames counts.
        const double atStart = PlayerPrefSave::GetMoney();
        Frames(300);

        // It trains and earns.
        EXPECT_GT(PlayerPrefSave::GetMoney(), atStart);
        // One line per bad value, however many frames read it.
        for (const std::string& error : c.errors) EXPECT_EQ(engine::Log::Count(error), 1u) << error;
        // Counting every error line also catches unexpected ones, which the per-message check
        // above would miss.
        std::size_t errors = 0;
        for (const engine::Log::Line& line : engine::Log::Captured())
            errors += line.level == engine::Log::Level::Error;
        EXPECT_EQ(errors, c.errors.size());
        // The store keeps what it had, for a later, longer table.
        for (const StoredValue& s : c.stored)
            EXPECT_EQ(engine::PlayerPrefs::GetInt(s.key, 0), s.value) << s.key;
    }
}

TEST_F(StoredIndexTest, APartNameThatNamesNoPartIsReportedOnceAndTrainsTheArm) {
    engine::PlayerPrefs::SetString("CurrentPart", "Foot");
    Launch();
    const double atStart = PlayerPrefSave::GetMoney();
    Frames(300);
    EXPECT_GT(PlayerPrefSave::GetMoney(), atStart);
    // The fallback is checked on the running game's current part, not on the stored string.
    EXPECT_EQ(DataManager::instance->CurrentPart, TypePart::Arm);
    EXPECT_EQ(engine::Log::Count("Stored CurrentPart = \"Foot\" is not a part name; using Arm"),
              1u);
}

}  // namespace
