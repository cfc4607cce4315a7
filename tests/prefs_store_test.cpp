#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/prefs_test_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PlayerPrefs;

std::size_t ErrorLines() {
    std::size_t n = 0;
    for (const Log::Line& line : Log::Captured())
        if (line.level == Log::Level::Error) ++n;
    return n;
}

// Built by appending: GCC 12 warns falsely on "literal" + std::string.
std::string NumberedKey(std::string key, std::size_t n) {
    key += std::to_string(n);
    return key;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites every page after the first, so the header and schema still read
// but the tables do not.
void CorruptPagesAfterTheFirst(const fs::path& db) {
    std::string bytes = ReadFile(db);
    ASSERT_GT(bytes.size(), 4096u * 3);
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteFile(db, bytes);
}

// Runs writes in a child process on a store in dir, then kills the child with
// SIGKILL before it can close anything.
void WriteThenKill(const fs::path& dir, const std::function<void()>& writes) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (!PlayerPrefs::Open(dir)) _exit(1);
        writes();
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.db.damaged-"))
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Log::ClearCapture();
    }

    fs::path Db() const { return dir.path() / "prefs.db"; }

    PrefsTestDir dir;
};

TEST_F(PlayerPrefsTest, ClosedStoreReadsDefaultsIgnoresSetsAndLogsNothing) {
    ASSERT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("a", 5);
    PlayerPrefs::SetFloat("b", 2.0f);
    PlayerPrefs::SetString("c", "x");
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(PlayerPrefs::GetInt("a", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("b", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("c", "def"), "def");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(Log::Captured().empty());
    EXPECT_FALSE(fs::exists(Db()));
}

TEST_F(PlayerPrefsTest, KeepsEachKindAndReadsDefaultsForAbsentOrOtherKinds) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("n", -3), -3);
    EXPECT_FALSE(PlayerPrefs::HasKey("n"));

    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetString("text", std::string("caf\xc3\xa9\0tail", 10));
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("", "empty key");
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetString("text"), std::string("caf\xc3\xa9\0tail", 10));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "def"), "");
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");

    // Another kind reads as the default; a set of another kind replaces it.
    PlayerPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    PlayerPrefs::SetString("k", "5");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "5");

    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_TRUE(PlayerPrefs::HasKey("min"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("min"));
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(PlayerPrefsTest, FloatsReadBackBitForBitAfterReopening) {
    const std::vector<float> values{
        0.3f,
        1.0f / 3.0f,
        -0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::infinity(),
        std::bit_cast<float>(std::uint32_t{0x7fc12345}),  // NaN with a payload
    };
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    for (std::size_t i = 0; i < values.size(); ++i)
        PlayerPrefs::SetFloat(NumberedKey("f", i), values[i]);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat(NumberedKey("f", i))),
                  std::bit_cast<std::uint32_t>(values[i]))
            << "value " << i;
}

TEST_F(PlayerPrefsTest, StoreIsOneWalDatabaseThatKeepsValuesAcrossRuns) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path() / "nested" / "data"));
    PlayerPrefs::SetInt("CountPlayGame", 3);
    PlayerPrefs::SetString("CurrentPart", "Leg");
    PlayerPrefs::Close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "nested" / "data" / "prefs.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);

    ASSERT_TRUE(PlayerPrefs::Open(dir.path() / "nested" / "data"));
    EXPECT_EQ(PlayerPrefs::GetInt("CountPlayGame"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("CurrentPart"), "Leg");
}

TEST_F(PlayerPrefsTest, SetValueSurvivesSigkillOfTheWriter) {
    WriteThenKill(dir.path(), [] {
        PlayerPrefs::SetInt("Killed", 41);
        PlayerPrefs::SetInt("Killed", 42);
        PlayerPrefs::SetFloat("Sound", 0.25f);
    });
    // The writer never closed: the values live only in the WAL.
    ASSERT_TRUE(fs::exists(Db().string() + "-wal"));
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Killed"), 42);
    EXPECT_EQ(PlayerPrefs::GetFloat("Sound"), 0.25f);
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(PlayerPrefsTest, DataDirectoryThatCannotBeCreatedFailsWithOneErrorLine) {
    const fs::path file = dir.path() / "plain-file";
    WriteFile(file, "not a directory");
    for (const fs::path& dataDir : {file / "sub", file}) {
        Log::ClearCapture();
        EXPECT_FALSE(PlayerPrefs::Open(dataDir)) << dataDir;
        EXPECT_FALSE(PlayerPrefs::IsOpen());
        ASSERT_EQ(ErrorLines(), 1u) << dataDir;
        EXPECT_NE(Log::Captured().back().text.find(dataDir.string()), std::string::npos)
            << Log::Captured().back().text;
    }
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
};

class DamagedStoreTest : public PlayerPrefsTest,
                         public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().damage(dir.path());
    const std::string damagedBytes = ReadFile(Db());
    Log::ClearCapture();

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(ErrorLines(), 1u);
    // The check itself may have made the WAL files of a WAL database; they
    // go along with it.
    const std::vector<fs::path> copies = DamagedCopies(dir.path());
    ASSERT_FALSE(copies.empty());
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(),
                                 std::regex(R"(prefs\.db\.damaged-\d{8}T\d{6}Z)")))
        << copies[0];
    EXPECT_TRUE(ReadFile(copies[0]) == damagedBytes) << "the damaged file was changed";
    for (std::size_t i = 1; i < copies.size(); ++i)
        EXPECT_TRUE(copies[i] == copies[0].string() + "-shm" ||
                    copies[i] == copies[0].string() + "-wal")
            << copies[i];

    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    PlayerPrefs::SetInt("fresh", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    EXPECT_EQ(ErrorLines(), 1u);
}

void FillStore(const fs::path& dir) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    for (int i = 0; i < 200; ++i)
        PlayerPrefs::SetString(NumberedKey("Key", i), std::string(100, 'a' + i % 26));
    PlayerPrefs::SetString("Money", "1000");
    PlayerPrefs::Close();
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const fs::path& dir) {
                       WriteFile(dir / "prefs.db", std::string(5000, 'x') + "Money=100");
                   }},
        DamageCase{"CorruptPages",
                   [](const fs::path& dir) {
                       FillStore(dir);
                       CorruptPagesAfterTheFirst(dir / "prefs.db");
                   }},
        DamageCase{"ForeignTable",
                   [](const fs::path& dir) {
                       sqlite3* db = nullptr;
                       sqlite3_open((dir / "prefs.db").c_str(), &db);
                       sqlite3_exec(db,
                                    "CREATE TABLE prefs(name TEXT); INSERT INTO prefs VALUES('x')",
                                    nullptr, nullptr, nullptr);
                       sqlite3_close(db);
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(PlayerPrefsTest, DamagedStoreTakesItsWalAndShmAlongUntouched) {
    FillStore(dir.path());
    WriteThenKill(dir.path(), [] {
        for (int i = 0; i < 5; ++i) PlayerPrefs::SetString(NumberedKey("Late", i), "late");
    });
    const std::string wal = ReadFile(Db().string() + "-wal");
    ASSERT_FALSE(wal.empty());
    ASSERT_TRUE(fs::exists(Db().string() + "-shm"));
    CorruptPagesAfterTheFirst(Db());
    Log::ClearCapture();

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(ErrorLines(), 1u);
    const std::vector<fs::path> copies = DamagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 3u);  // sorted: db, db-shm, db-wal
    EXPECT_EQ(copies[1].string(), copies[0].string() + "-shm");
    EXPECT_EQ(copies[2].string(), copies[0].string() + "-wal");
    EXPECT_TRUE(ReadFile(copies[2]) == wal) << "the WAL was changed";
    EXPECT_FALSE(PlayerPrefs::HasKey("Late0"));
}

TEST_F(PlayerPrefsTest, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
    WriteFile(Db(), "first damaged store, long enough to not be a database header");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::Close();
    WriteFile(Db(), "second damaged store, long enough to not be a database header");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));

    const std::vector<fs::path> copies = DamagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents{ReadFile(copies[0]), ReadFile(copies[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], "first damaged store, long enough to not be a database header");
    EXPECT_EQ(contents[1], "second damaged store, long enough to not be a database header");
}

}  // namespace
