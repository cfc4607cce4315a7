/*
 * Checks PlayerPrefSave against the PlayerPrefs store beneath it, from both sides: values set
 * through the save class are read raw by key, and raw values planted in the store are read through
 * its getters. gtest builds a new fixture per test, and SetUp opens the store in that fixture's
 * directory and then clears the captured log, so ErrorLines counts what the test itself caused.
 * The two balances are kept as text, hence the tests for format, unreadable input and non-finite
 * values. The last test runs on a closed store.
 */
#include "game/core/PlayerPrefSave.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/prefs_test_dir.h"

namespace {

using engine::Log;
using engine::PlayerPrefs;

std::size_t ErrorLines() {
    std::size_t n = 0;
    for (const Log::Line& line : Log::Captured())
        if (line.level == Log::Level::Error) ++n;
    return n;
}

class PlayerPrefSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here makes gtest skip the test body, so no fixture test runs on a store
        // that did not open.
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        Log::ClearCapture();
    }

    PrefsTestDir dir;
};

TEST_F(PlayerPrefSaveTest, FreshInstallReadsDefaultsAndWritesNothing) {
    EXPECT_EQ(PlayerPrefSave::GetCountPlayGame(), 0);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 0.0);
    EXPECT_EQ(PlayerPrefSave::GetGem(), 0.0);
    EXPECT_EQ(PlayerPrefSave::GetIdEnemyCurrent(), 0);
    EXPECT_EQ(PlayerPrefSave::GetTotalLose(), 0);
    EXPECT_EQ(PlayerPrefSave::GetRemoveAds(), 0);
    EXPECT_EQ(PlayerPrefSave::GetMusic(), 0.3f);
    EXPECT_EQ(PlayerPrefSave::GetSound(), 1.0f);
    EXPECT_EQ(PlayerPrefSave::GetVibration(), 1.0f);
    EXPECT_EQ(PlayerPrefSave::GetCurrentPart(), TypePart::Arm);
    EXPECT_EQ(PlayerPrefSave::GetCurrentExWithPart(), 0);
    for (TypePart part : kAllParts) {
        EXPECT_EQ(PlayerPrefSave::GetStaminaCurrent(part), 0.0f);
        for (TypeStats stat : kAllStats) EXPECT_EQ(PlayerPrefSave::GetLevelPart(part, stat), 0);
    }
    // Checked after all the getters have run: returning a default must not store it.
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    EXPECT_FALSE(PlayerPrefs::HasKey("CurrentPart"));
    EXPECT_EQ(ErrorLines(), 0u);
}

// Reading by raw key pins names and types; a renamed key would leave values already saved under
// the old one unread.
TEST_F(PlayerPrefSaveTest, EveryEntryLivesUnderItsSavedKeyAndType) {
    PlayerPrefSave::SetCountPlayGame(4);
    PlayerPrefSave::SetIdEnemyCurrent(12);
    PlayerPrefSave::SetTotalLose(2);
    PlayerPrefSave::SetRemoveAds(1);
    PlayerPrefSave::SetMusic(0.5f);
    PlayerPrefSave::SetSound(0.0f);
    PlayerPrefSave::SetVibration(0.75f);
    PlayerPrefSave::SetMoney(250);
    PlayerPrefSave::SetGem(3);
    EXPECT_EQ(PlayerPrefs::GetInt("CountPlayGame"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("IdEnemyCurrent"), 12);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalLose"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("RemoveAds"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Music"), 0.5f);
    // The fallback of 1 differs from the stored 0, so a missing key cannot pass for a muted sound.
    EXPECT_EQ(PlayerPrefs::GetFloat("Sound", 1.0f), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Vibration"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "250");
    EXPECT_EQ(PlayerPrefs::GetString("Gem"), "3");

    const std::vector<std::string> levelKeys{
        "LevelPartArmStamina",  "LevelPartArmSpeed",  "LevelPartArmWeight",
        "LevelPartLegStamina",  "LevelPartLegSpeed",  "LevelPartLegWeight",
        "LevelPartBodyStamina", "LevelPartBodySpeed", "LevelPartBodyWeight"};
    const std::vector<std::string> staminaKeys{"StaminaCurrentArm", "StaminaCurrentLeg",
                                               "StaminaCurrentBody"};
    int level = 1;
    for (TypePart part : kAllParts) {
        // Gives 1, 11.5 and 22 for Arm, Leg and Body.
        PlayerPrefSave::SetStaminaCurrent(part, 10.5f * static_cast<float>(part) + 1.0f);
        // Hands out 1 to 9, each once, so two swapped keys would show. Leg is the second part and
        // Speed the second stat: 3 + 2 = 5.
        for (TypeStats stat : kAllStats) PlayerPrefSave::SetLevelPart(part, stat, level++);
    }
    for (std::size_t i = 0; i < levelKeys.size(); ++i)
        EXPECT_EQ(PlayerPrefs::GetInt(levelKeys[i]), static_cast<int>(i) + 1) << levelKeys[i];
    for (std::size_t i = 0; i < staminaKeys.size(); ++i)
        EXPECT_EQ(PlayerPrefs::GetFloat(staminaKeys[i]), 10.5f * static_cast<float>(i) + 1.0f)
            << staminaKeys[i];
    EXPECT_EQ(PlayerPrefSave::GetLevelPart(TypePart::Leg, TypeStats::Speed), 5);
    EXPECT_EQ(PlayerPrefSave::GetStaminaCurrent(TypePart::Body), 22.0f);
}

TEST_F(PlayerPrefSaveTest, FloatsReadBackExactly) {
    const float third = 1.0f / 3.0f;
    PlayerPrefSave::SetMusic(0.3f);
    PlayerPrefSave::SetStaminaCurrent(TypePart::Leg, third);
    // Neither 0.3 nor 1/3 has an exact binary form, so a store that went through shortened
    // decimals would change the low bits. Comparing bit patterns shows that directly.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefSave::GetMusic()),
              std::bit_cast<std::uint32_t>(0.3f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefSave::GetStaminaCurrent(TypePart::Leg)),
              std::bit_cast<std::uint32_t>(third));
}

TEST_F(PlayerPrefSaveTest, CurrentPartIsStoredByNameAndPicksTheExerciseKey) {
    PlayerPrefs::SetInt("CurrentExArm", 1);
    PlayerPrefs::SetInt("CurrentExLeg", 2);
    PlayerPrefs::SetInt("CurrentExBody", 3);

    PlayerPrefSave::SetCurrentPart(TypePart::Body);
    EXPECT_EQ(PlayerPrefs::GetString("CurrentPart"), "Body");
    EXPECT_EQ(PlayerPrefSave::GetCurrentPart(), TypePart::Body);
    EXPECT_EQ(PlayerPrefSave::GetCurrentExWithPart(), 3);

    PlayerPrefSave::SetCurrentPart(TypePart::Leg);
    EXPECT_EQ(PlayerPrefSave::GetCurrentExWithPart(), 2);
    // The setter writes to the key of the part current at that moment, Leg, and leaves Body alone.
    PlayerPrefSave::SetCurrentExWithPart(7);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentExLeg"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentExBody"), 3);

    // Names match exactly: wrong case, a trailing space, an unknown name or a digit all fall back
    // to Arm, and with it to CurrentExArm, which holds 1.
    for (const char* bad : {"", "body", "Chest", "Leg ", "1"}) {
        PlayerPrefs::SetString("CurrentPart", bad);
        EXPECT_EQ(PlayerPrefSave::GetCurrentPart(), TypePart::Arm) << '"' << bad << '"';
        EXPECT_EQ(PlayerPrefSave::GetCurrentExWithPart(), 1) << '"' << bad << '"';
    }
}

// readBack stands apart from value because the text keeps 15 significant digits, so a longer
// number returns rounded.
struct BalanceCase {
    double value;
    const char* text;  // as stored
    double readBack;
};

TEST_F(PlayerPrefSaveTest, BalancesAreStoredAsCultureFreeTextAndReadBack) {
    // The exponent form starts where 15 digits no longer suffice: 999999999999999 is written out,
    // 1e15 is not. 123456789012345678 is rounded to 1.23456789012346E+17 and reads back as
    // 123456789012346000.
    const std::vector<BalanceCase> cases{
        {0, "0", 0},
        {100, "100", 100},
        {1234.5, "1234.5", 1234.5},
        {0.1, "0.1", 0.1},
        {-5.25, "-5.25", -5.25},
        {987654.321, "987654.321", 987654.321},
        {999999999999999, "999999999999999", 999999999999999},
        {1e15, "1E+15", 1e15},
        {123456789012345678.0, "1.23456789012346E+17", 1.23456789012346e17},
        {2.5e40, "2.5E+40", 2.5e40},
    };
    for (const BalanceCase& c : cases) {
        PlayerPrefSave::SetMoney(c.value);
        PlayerPrefSave::SetGem(c.value);
        EXPECT_EQ(PlayerPrefs::GetString("Money"), c.text);
        EXPECT_EQ(PlayerPrefs::GetString("Gem"), c.text);
        EXPECT_EQ(PlayerPrefSave::GetMoney(), c.readBack) << c.text;
        EXPECT_EQ(PlayerPrefSave::GetGem(), c.readBack) << c.text;
    }
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(PlayerPrefSaveTest, UnreadableBalanceReadsZeroAndIsKeptAside) {
    PlayerPrefs::SetString("Money", "12,5");
    // One read does three things: it returns 0, copies the text to Money.unreadable and logs one
    // error.
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 0.0);
    EXPECT_EQ(PlayerPrefs::GetString("Money.unreadable"), "12,5");
    EXPECT_EQ(ErrorLines(), 1u);

    // Read every frame by the HUD: no further lines for the same text.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PlayerPrefSave::GetMoney(), 0.0);
    EXPECT_EQ(ErrorLines(), 1u);

    PlayerPrefSave::SetMoney(7);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 7.0);
    EXPECT_EQ(PlayerPrefs::GetString("Money.unreadable"), "12,5");

    // A set that comes before any read still keeps the unreadable text.
    PlayerPrefs::SetString("Gem", "x1");
    // The setter must look at the old text before overwriting it, or it would be lost. This adds
    // the second error line.
    PlayerPrefSave::SetGem(3);
    EXPECT_EQ(PlayerPrefSave::GetGem(), 3.0);
    EXPECT_EQ(PlayerPrefs::GetString("Gem.unreadable"), "x1");
    EXPECT_EQ(ErrorLines(), 2u);
}

TEST_F(PlayerPrefSaveTest, BalanceEditedByHandIntoANumberReadsAsThatNumber) {
    PlayerPrefSave::SetMoney(1);
    // The store is closed while the database is edited directly, and reopened afterwards to read
    // the edited rows.
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "prefs.db").c_str(), &db), SQLITE_OK);
    // Puts bare numbers where the balances are normally text: an integer in an existing row, a
    // real in a new one.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE prefs SET value=5000 WHERE key='Money';"
                           "INSERT INTO prefs VALUES('Gem', 'string', 2.5e20)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    Log::ClearCapture();

    EXPECT_EQ(PlayerPrefSave::GetMoney(), 5000.0);
    EXPECT_EQ(PlayerPrefSave::GetGem(), 2.5e20);
    PlayerPrefSave::SetMoney(PlayerPrefSave::GetMoney() + 1);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "5001");
    EXPECT_FALSE(PlayerPrefs::HasKey("Money.unreadable"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Gem.unreadable"));
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(PlayerPrefSaveTest, StoredFloatThatIsNotFiniteReadsAsItsDefault) {
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), inf, -inf}) {
        // Planted straight into the store, past the setters, so the getters are what must swap in
        // the default. NaN equals nothing, itself included, so a leaked one would fail the
        // comparison too.
        PlayerPrefs::SetFloat("Music", bad);
        PlayerPrefs::SetFloat("StaminaCurrentBody", bad);
        EXPECT_EQ(PlayerPrefSave::GetMusic(), 0.3f) << bad;
        EXPECT_EQ(PlayerPrefSave::GetStaminaCurrent(TypePart::Body), 0.0f) << bad;
    }
}

TEST_F(PlayerPrefSaveTest, NonFiniteBalanceIsRefusedAndTheStoredOneStays) {
    PlayerPrefSave::SetMoney(100);
    PlayerPrefSave::SetGem(5);
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {inf, -inf, std::nan("")}) {
        // Cleared each round, so the count of 2 is one refusal from each setter.
        Log::ClearCapture();
        PlayerPrefSave::SetMoney(bad);
        PlayerPrefSave::SetGem(bad);
        EXPECT_EQ(ErrorLines(), 2u) << bad;
        EXPECT_EQ(PlayerPrefs::GetString("Money"), "100");
        EXPECT_EQ(PlayerPrefs::GetString("Gem"), "5");
    }
}

TEST(PlayerPrefSaveClosedTest, WithoutAStoreEveryGetterReadsItsDefault) {
    // No fixture here; an earlier test may have left the store open, so it is closed first.
    PlayerPrefs::Close();
    Log::ClearCapture();
    PlayerPrefSave::SetMoney(50);
    PlayerPrefSave::SetCurrentPart(TypePart::Body);
    EXPECT_EQ(PlayerPrefSave::GetMoney(), 0.0);
    EXPECT_EQ(PlayerPrefSave::GetCurrentPart(), TypePart::Arm);
    EXPECT_EQ(PlayerPrefSave::GetMusic(), 0.3f);
    // Stricter than ErrorLines: the dropped sets may not log at any level.
    EXPECT_TRUE(Log::Captured().empty());
}

}  // namespace
