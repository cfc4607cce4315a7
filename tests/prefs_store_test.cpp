/*
 * Exercises the preferences store from outside: values set through PlayerPrefs are checked by
 * reopening the store, by reading prefs.db on a separate SQLite connection, and by the captured
 * log. PlayerPrefs is one static store, so tests that need a second owner or a sudden death fork a
 * child and open its folder from the parent. Failures are forced by changing the file's bytes
 * while no process has it open, or through the fault file system. That one's faults and counters
 * are process-wide, so counter checks compare against a snapshot taken just before the step.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/prefs_fault_vfs.h"
#include "tests/prefs_test_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PlayerPrefs;

// Counts Error lines since the last ClearCapture; lines of other levels do not disturb the exact
// counts the tests expect.
std::size_t ErrorLines() {
    std::size_t n = 0;
    for (const Log::Line& line : Log::Captured())
        if (line.level == Log::Level::Error) ++n;
    return n;
}

// Built by appending: GCC 12 warns falsely on "literal" + std::string.
std::string NumberedKey(std::string key, std::size_t n) {
    // The key is taken by value and extended in place: ("Key", 7) gives "Key7".
    key += std::to_string(n);
    return key;
}

// Binary, so the bytes compare exactly. A file that cannot be opened gives an empty string and no
// failure, so a caller that needs the file to exist must check that itself.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the
// bytes are in the file before the caller goes on.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites every page after the first, so the header and schema still read
// but the tables do not.
void CorruptPagesAfterTheFirst(const fs::path& db) {
    std::string bytes = ReadFile(db);
    // With fewer than three 4096-byte pages there might be no table data to damage. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_GT(bytes.size(), 4096u * 3);
    // The pattern changes with the offset: byte 4096 becomes 0xA5, byte 4097 becomes 0xA4. Page 1,
    // the first 4096 bytes, stays as it was.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteFile(db, bytes);
}

// Runs writes in a child process on a store in dir, then kills the child with
// SIGKILL before it can close anything.
void WriteThenKill(const fs::path& dir, const std::function<void()>& writes, bool scratch = false) {
    // A SQLite connection must not be carried across a fork, so a caller's own store has to be
    // closed before this. The child ends without returning into the test framework: exit 1 means
    // the store did not open, exit 2 that the kill did not work.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (!PlayerPrefs::Open(dir, scratch)) _exit(1);
        writes();
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died by a signal, and by SIGKILL in particular; a crash inside writes
    // would otherwise pass as the planned kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

// Lists the files moved aside, in name order. A main file's name is a prefix of its "-shm" and
// "-wal" companions, so it sorts ahead of them and copies[0] is the database itself.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("prefs.db.damaged-"))
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Gives each test its own folder and an empty log capture, so ErrorLines counts from the start of
// the test. The store is not opened here, as many tests prepare the file first.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        Log::ClearCapture();
    }

    fs::path Db() const { return dir.path() / "prefs.db"; }

    PrefsTestDir dir;
};

// Sets and deletes on a closed store must have no effect at all: each read gives back the default
// passed to it, nothing is logged, and no database file appears.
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

// The store's few pages are cached one by one: SQLite's start-up allowance
// of room for twenty pages a connection would be most of what it holds. A
// child process starts SQLite afresh, as a run does, leaving this one's as it
// was.
TEST_F(PlayerPrefsTest, AnOpenStoreHoldsLittleOfSQLitesMemory) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The shutdown drops what this process's SQLite had set up before the fork, so the figure
        // measured below belongs to a fresh start and one store.
        if (sqlite3_shutdown() != SQLITE_OK || !PlayerPrefs::Open(dir.path())) _exit(2);
        PlayerPrefs::SetInt("a", 1);
        // The verdict travels as the exit code, because a failed expectation in the child would
        // never reach the parent's test result.
        _exit(sqlite3_memory_used() < 64 * 1024 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: over 64 KB; 2: the store did not open";
}

// Covers the edges of each kind: the limits of int, a string with a null byte inside, an empty
// string, and an empty key. None of these, nor a read as the wrong kind, may log an error.
TEST_F(PlayerPrefsTest, KeepsEachKindAndReadsDefaultsForAbsentOrOtherKinds) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("n", -3), -3);
    EXPECT_FALSE(PlayerPrefs::HasKey("n"));

    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    // The length is given because the literal holds a null byte: 3 letters, 2 bytes of é, the null
    // and 4 letters make 10. Without it the string would end after 5 bytes.
    PlayerPrefs::SetString("text", std::string("caf\xc3\xa9\0tail", 10));
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("", "empty key");
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetString("text"), std::string("caf\xc3\xa9\0tail", 10));
    // An empty string is a stored value, so the default must not replace it.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "def"), "");
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");

    // Another kind reads as the default; a set of another kind replaces it.
    PlayerPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    PlayerPrefs::SetString("k", "5");
    // The text "5" is not converted to a number; the read falls back to the default 3.
    EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "5");

    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_TRUE(PlayerPrefs::HasKey("min"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("min"));
    EXPECT_EQ(ErrorLines(), 0u);
}

// Compares bit patterns, because == would fail for NaN even when it is kept exactly and would
// accept 0.0 for -0.0. The close and reopen in between make the values come from disk, not from
// memory.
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
    // Neither folder exists yet, so Open has to create the whole path.
    ASSERT_TRUE(PlayerPrefs::Open(dir.path() / "nested" / "data"));
    PlayerPrefs::SetInt("CountPlayGame", 3);
    PlayerPrefs::SetString("CurrentPart", "Leg");
    PlayerPrefs::Close();

    // WAL mode is recorded in the database file, so a plain connection that sets nothing reports
    // it too.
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

// Each pass gets a folder of its own, so values from the pass before cannot stand in for lost
// ones. "Killed" is set twice to show that the last commit wins.
TEST_F(PlayerPrefsTest, SetValueSurvivesSigkillOfTheWriter) {
    // A scratch store skips only the waits for the disk, not the commits.
    for (const bool scratch : {false, true}) {
        PrefsTestDir fresh;
        WriteThenKill(
            fresh.path(),
            [] {
                PlayerPrefs::SetInt("Killed", 41);
                PlayerPrefs::SetInt("Killed", 42);
                PlayerPrefs::SetFloat("Sound", 0.25f);
            },
            scratch);
        // The writer never closed: the values live only in the WAL.
        ASSERT_TRUE(fs::exists(fresh.path() / "prefs.db-wal")) << scratch;
        ASSERT_TRUE(PlayerPrefs::Open(fresh.path()));
        EXPECT_EQ(PlayerPrefs::GetInt("Killed"), 42) << scratch;
        EXPECT_EQ(PlayerPrefs::GetFloat("Sound"), 0.25f) << scratch;
        PlayerPrefs::Close();
    }
    EXPECT_EQ(ErrorLines(), 0u);
}

// Two ways to fail: a folder below a plain file, and a path that is itself a plain file. Each must
// give a single error line that names the path.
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

// One way to spoil a store. damage runs while no store is open in dir, and name becomes part of
// the test's name, where gtest accepts only letters, digits and underscores.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
};

class DamagedStoreTest : public PlayerPrefsTest,
                         public ::testing::WithParamInterface<DamageCase> {};

// Runs once for each kind of damage. The spoiled file must be kept byte for byte under a new name,
// and an empty store must take its place and work.
TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().damage(dir.path());
    // Read before Open, which is what moves the file. The log is cleared next because preparing
    // the damage may itself have opened a store.
    const std::string damagedBytes = ReadFile(Db());
    Log::ClearCapture();

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(ErrorLines(), 1u);
    // The check itself may have made the WAL files of a WAL database; they
    // go along with it.
    const std::vector<fs::path> copies = DamagedCopies(dir.path());
    ASSERT_FALSE(copies.empty());
    // Eight digits, a T, six digits and a Z after the prefix; the sorted list puts the database
    // ahead of its companions.
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(),
                                 std::regex(R"(prefs\.db\.damaged-\d{8}T\d{6}Z)")))
        << copies[0];
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the contents
    // of both files.
    EXPECT_TRUE(ReadFile(copies[0]) == damagedBytes) << "the damaged file was changed";
    for (std::size_t i = 1; i < copies.size(); ++i)
        EXPECT_TRUE(copies[i] == copies[0].string() + "-shm" ||
                    copies[i] == copies[0].string() + "-wal")
            << copies[i];

    // FillStore had saved Money, so finding it here would mean rows were taken over from the
    // damaged file.
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    PlayerPrefs::SetInt("fresh", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    // Still the one line from the first Open: the second one found a sound store.
    EXPECT_EQ(ErrorLines(), 1u);
}

// 200 values of 100 characters are at least 20,000 bytes, well over the 12,288 that
// CorruptPagesAfterTheFirst asks for. Closing matters, as the callers go on to change the file
// directly.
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
                       // Lacks the SQLite header, so it is refused as a database from its first
                       // bytes.
                       WriteFile(dir / "prefs.db", std::string(5000, 'x') + "Money=100");
                   }},
        DamageCase{"CorruptPages",
                   [](const fs::path& dir) {
                       FillStore(dir);
                       CorruptPagesAfterTheFirst(dir / "prefs.db");
                   }},
        DamageCase{"UnsupportedSchemaFormat",
                   [](const fs::path& dir) {
                       FillStore(dir);
                       std::string bytes = ReadFile(dir / "prefs.db");
                       // The number is stored big-endian in bytes 44 to 47, so changing the last
                       // byte alone gives 35, a format SQLite does not support. All other pages
                       // stay sound.
                       bytes[47] = 35;  // the header's schema format number, 1 to 4 when sound
                       WriteFile(dir / "prefs.db", bytes);
                   }},
        DamageCase{"ForeignTable",
                   [](const fs::path& dir) {
                       // A perfectly sound database whose prefs table has other columns: a check
                       // of the file's integrity alone would accept it.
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
    // The kill leaves the WAL and shm files in place; a normal close would usually merge the WAL
    // and remove both.
    WriteThenKill(dir.path(), [] {
        for (int i = 0; i < 5; ++i) PlayerPrefs::SetString(NumberedKey("Late", i), "late");
    });
    const std::string wal = ReadFile(Db().string() + "-wal");
    ASSERT_FALSE(wal.empty());
    ASSERT_TRUE(fs::exists(Db().string() + "-shm"));
    // Only the main file is spoiled. The WAL still holds good commits, which is why it has to
    // travel with the database and stay unchanged.
    CorruptPagesAfterTheFirst(Db());
    Log::ClearCapture();

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(ErrorLines(), 1u);
    const std::vector<fs::path> copies = DamagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 3u);  // sorted: db, db-shm, db-wal
    EXPECT_EQ(copies[1].string(), copies[0].string() + "-shm");
    EXPECT_EQ(copies[2].string(), copies[0].string() + "-wal");
    EXPECT_TRUE(ReadFile(copies[2]) == wal) << "the WAL was changed";
    // Late0 was set after the child had opened the store, so even a backup of what that launch
    // found does not hold it.
    EXPECT_FALSE(PlayerPrefs::HasKey("Late0"));
}

// Both openings normally fall within one second, where a name built from the time alone would be
// the same twice. The test also holds if the clock ticks over in between.
TEST_F(PlayerPrefsTest, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
    WriteFile(Db(), "first damaged store, long enough to not be a database header");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::Close();
    WriteFile(Db(), "second damaged store, long enough to not be a database header");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));

    const std::vector<fs::path> copies = DamagedCopies(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    // Compared as a sorted pair, so the test does not depend on which of the two names sorts
    // first.
    std::vector<std::string> contents{ReadFile(copies[0]), ReadFile(copies[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], "first damaged store, long enough to not be a database header");
    EXPECT_EQ(contents[1], "second damaged store, long enough to not be a database header");
}

// ---- On disk, as a person with sqlite3 sees it -------------------------------

namespace {

// The first column of the first row of a query on a separate connection, or
// "<none>" without a row.
std::string Sql(const fs::path& db, const std::string& sql) {
    sqlite3* conn = nullptr;
    std::string result = "<none>";
    sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        result = std::string("<error ") + sqlite3_errmsg(conn) + ">";
    else if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(conn);
    return result;
}

std::string Stored(const fs::path& db, const std::string& key) {
    return Sql(db, "SELECT typeof(value) || ':' || value FROM prefs WHERE key = '" + key + "'");
}

// Changes the file the way a person with a SQL shell would. The error text stays null when the SQL
// succeeds, and sqlite3_free accepts null.
void Exec(const fs::path& db, const std::string& sql) {
    sqlite3* conn = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &conn), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(conn);
}

// One row as it may be found in the table, and what each getter should make of it. sqlValue is
// pasted in as SQL, so quotes decide whether it is stored as text or as a number.
struct StoredCase {
    const char* sqlValue;  // as a hand edit or an older game left it
    const char* kind;
    std::string asString;  // GetString, or "<default>"
    float asFloat;         // GetFloat with a default of -1
};

}  // namespace

TEST_F(PlayerPrefsTest, FloatsAreRealsOnDiskAndEveryStoredFormReads) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetFloat("StaminaCurrentArm", 10.0f);
    PlayerPrefs::SetFloat("Music", 0.3f);
    PlayerPrefs::SetFloat("Nan", std::bit_cast<float>(std::uint32_t{0x7fc12345}));
    EXPECT_EQ(Stored(Db(), "StaminaCurrentArm"), "real:10.0");
    // The nearest float to 0.3 is slightly larger than 0.3, and the real on disk shows that value,
    // not the decimal that was typed.
    EXPECT_EQ(Stored(Db(), "Music"), "real:0.300000011920929");
    EXPECT_EQ(Stored(Db(), "Nan"), "integer:2143363909");  // SQLite holds no NaN
    PlayerPrefs::Close();

    // A float row accepts a real or a 32-bit pattern: 1092616192 is 0x41200000, the bits of 10.0.
    // Text in a float row is not parsed. A string row accepts numbers and gives their SQLite text,
    // so 1e20 reads "1e+20", but a blob gives the default.
    const std::vector<StoredCase> cases{
        {"1092616192", "float", "<default>", 10.0f},  // the 32-bit pattern of older stores
        {"0.5", "float", "<default>", 0.5f},
        {"-4294967296", "float", "<default>", -1.0f},  // no 32-bit pattern
        {"'10'", "float", "<default>", -1.0f},
        {"5000", "string", "5000", -1.0f},  // UPDATE prefs SET value=5000
        {"5000.5", "string", "5000.5", -1.0f},
        {"1e20", "string", "1e+20", -1.0f},
        {"-0.25", "string", "-0.25", -1.0f},
        {"x'00'", "string", "<default>", -1.0f},
        {"'12,5'", "string", "12,5", -1.0f},
    };
    // The values follow the table's column order of key, kind and value. The first case becomes
    // INSERT INTO prefs VALUES('k0', 'float', 1092616192).
    std::string sql = "DELETE FROM prefs;";
    for (std::size_t i = 0; i < cases.size(); ++i)
        sql += "INSERT INTO prefs VALUES('" + NumberedKey("k", i) + "', '" + cases[i].kind + "', " +
               cases[i].sqlValue + ");";
    Exec(Db(), sql);
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string key = NumberedKey("k", i);
        // The key counts as present even where its value cannot be read and every getter gives its
        // default.
        EXPECT_TRUE(PlayerPrefs::HasKey(key));
        EXPECT_EQ(PlayerPrefs::GetString(key, "<default>"), cases[i].asString) << cases[i].sqlValue;
        EXPECT_EQ(PlayerPrefs::GetFloat(key, -1.0f), cases[i].asFloat) << cases[i].sqlValue;
        // No row has an integer kind, so GetInt falls back to -7 for all of them, including those
        // that hold whole numbers.
        EXPECT_EQ(PlayerPrefs::GetInt(key, -7), -7) << cases[i].sqlValue;
    }
    EXPECT_EQ(ErrorLines(), 0u);
}

// Install comes before the first Open so that the store's own connection is counted. The store is
// then reopened, so the reads below are of values loaded from an existing file.
TEST_F(PlayerPrefsTest, ReadsStayInMemoryAndASetThatChangesNothingWritesNothing) {
    fault_vfs::Install();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("LevelPartArmSpeed", 3);
    PlayerPrefs::SetFloat("StaminaCurrentArm", 10.0f);
    PlayerPrefs::SetString("Money", "250");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));

    const std::size_t accesses = fault_vfs::Accesses();
    const std::size_t commits = fault_vfs::Commits();
    // Repeats what a running game does each frame: reads, sets to the value already held, and a
    // delete of a key that is absent. None of it may reach the file, not even with a lock.
    for (int frame = 0; frame < 100; ++frame) {
        PlayerPrefs::SetInt("LevelPartArmSpeed", 3);
        EXPECT_EQ(PlayerPrefs::GetInt("LevelPartArmSpeed"), 3);
        EXPECT_EQ(PlayerPrefs::GetFloat("StaminaCurrentArm"), 10.0f);
        EXPECT_EQ(PlayerPrefs::GetStringView("Money"), "250");
        EXPECT_FALSE(PlayerPrefs::HasKey("Gem"));
        PlayerPrefs::SetFloat("StaminaCurrentArm", 10.0f);  // regeneration at the maximum
        PlayerPrefs::SetString("Money", "250");
        PlayerPrefs::DeleteKey("Gem");
    }
    EXPECT_EQ(fault_vfs::Accesses(), accesses);
    EXPECT_EQ(fault_vfs::Commits(), commits);
    // The value goes from 10.0 to -0.0 and then to 0.0. The two zeros are equal under ==, so the
    // second commit shows that a change is judged by the bits.
    PlayerPrefs::SetFloat("StaminaCurrentArm", -0.0f);
    PlayerPrefs::SetFloat("StaminaCurrentArm", 0.0f);  // not the same bits
    EXPECT_EQ(fault_vfs::Commits(), commits + 2);
}

// ---- Failure paths, each forced ---------------------------------------------

namespace {

// Installs the fault file system before a test opens its store, and heals it afterwards, also when
// an assertion ended the test early.
class PlayerPrefsFaultTest : public PlayerPrefsTest {
protected:
    void SetUp() override {
        fault_vfs::Install();
        PlayerPrefsTest::SetUp();
    }
    void TearDown() override { fault_vfs::Heal(); }
};

// A store written by a newer SQLite: this one may read it but not write it.
void MarkAsNewerFormat(const fs::path& db) {
    // Opened for reading and writing together, which keeps the existing contents. Byte 18 of the
    // header is the format version needed for writing; the one needed for reading, in byte 19, is
    // left alone.
    std::fstream file(db, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(18);
    file.put(3);
}

// Saves one value of each kind and closes, so the caller can change the file directly.
void SaveSomeValues(const fs::path& dir) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("CountPlayGame", 3);
    PlayerPrefs::SetString("Money", "500");
    PlayerPrefs::SetFloat("StaminaCurrentLeg", 1.5f);
    ASSERT_TRUE(PlayerPrefs::Close());
}

struct UnwritableCase {
    const char* name;
    std::function<void(const fs::path& db)> makeUnwritable;
};

class UnwritableStoreTest : public PlayerPrefsFaultTest,
                            public ::testing::WithParamInterface<UnwritableCase> {};

}  // namespace

// A store that reads well but refuses writes is not treated as damaged: its values move to a new
// store, and the old file is kept aside as it was.
TEST_P(UnwritableStoreTest, ValuesAreCarriedIntoAFreshStoreAndTheFileKeptAside) {
    SaveSomeValues(dir.path());
    GetParam().makeUnwritable(Db());
    // Read after makeUnwritable, so that a header changed by it is part of the comparison.
    const std::string oldBytes = ReadFile(Db());
    Log::ClearCapture();

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    ASSERT_EQ(ErrorLines(), 1u);
    EXPECT_NE(Log::Captured().back().text.find("cannot be written (the file is read-only)"),
              std::string::npos)
        << Log::Captured().back().text;
    const std::vector<fs::path> copies = DamagedCopies(dir.path());
    ASSERT_FALSE(copies.empty());  // with the WAL files its opening made
    EXPECT_TRUE(ReadFile(copies[0]) == oldBytes) << "the old store was changed";

    // Already on disk in the fresh store, before any set of this run.
    EXPECT_EQ(Stored(Db(), "Money"), "text:500");
    // Both rows are read on a separate connection before this run sets anything, so only Open can
    // have written them.
    EXPECT_EQ(Stored(Db(), "CountPlayGame"), "integer:3");
    PlayerPrefs::SetInt("CountPlayGame", 4);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    ASSERT_TRUE(PlayerPrefs::Close());
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("CountPlayGame"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "500");
    EXPECT_EQ(PlayerPrefs::GetFloat("StaminaCurrentLeg"), 1.5f);
    // The second Open finds an ordinary writable store and adds no line of its own.
    EXPECT_EQ(ErrorLines(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Unwritable, UnwritableStoreTest,
                         ::testing::Values(UnwritableCase{"NewerFormat", MarkAsNewerFormat},
                                           UnwritableCase{"ReadOnlyFile",
                                                          [](const fs::path& db) {
                                                              // The fault setting covers one main database only.
                                                              // ReadFile does not go through SQLite and leaves it
                                                              // in place, so the next Open meets it on the old
                                                              // file and can still create the new store writable.
                                                              fs::permissions(
                                                                  db, fs::perms::owner_read |
                                                                          fs::perms::group_read |
                                                                          fs::perms::others_read);
                                                              // Root writes it all the same.
                                                              fault_vfs::OpenNextDatabaseReadOnly();
                                                          }}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& info) {
                             return info.param.name;
                         });

// Covers a folder with no store and a folder whose store is readable but not writable. As every
// write fails, a replacement cannot be made in either, and Open must give up with one error line.
TEST_F(PlayerPrefsFaultTest, WhereNoStoreCanBeWrittenOpeningFailsWithTheReason) {
    const fs::path unwritable = dir.path() / "unwritable";
    SaveSomeValues(unwritable);
    MarkAsNewerFormat(unwritable / "prefs.db");
    for (const fs::path& dataDir : {dir.path() / "fresh", unwritable}) {
        Log::ClearCapture();
        fault_vfs::FailWrites(SQLITE_IOERR_WRITE);
        EXPECT_FALSE(PlayerPrefs::Open(dataDir)) << dataDir;
        // Healed before the checks, so an assertion that ends the test does so with no fault set.
        fault_vfs::Heal();
        EXPECT_FALSE(PlayerPrefs::IsOpen());
        ASSERT_EQ(ErrorLines(), 1u) << dataDir;
        EXPECT_NE(Log::Captured().back().text.find("Cannot open the preferences store in " +
                                                   dataDir.string()),
                  std::string::npos)
            << Log::Captured().back().text;
    }
    // The refused folder is free again for a later try.
    EXPECT_TRUE(PlayerPrefs::Open(dir.path() / "fresh"));
}

TEST_F(PlayerPrefsFaultTest, FailedWritesStayInMemoryUntilARetryOrTheCloseWritesThem) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("a", 1);
    ASSERT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_TRUE(PlayerPrefs::SaveProblem().empty());

    // From here nothing reaches the disk. What counts per key is its last state: a is set, deleted
    // and set to 3, and s ends at 9 after ten sets.
    fault_vfs::FailWrites(SQLITE_FULL);
    PlayerPrefs::SetInt("a", 2);
    PlayerPrefs::SetString("m", "x");
    for (int i = 0; i < 10; ++i) PlayerPrefs::SetFloat("s", static_cast<float>(i));
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::SetInt("a", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("s"), 9.0f);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(PlayerPrefs::SaveProblem(), "the disk is full");
    EXPECT_FALSE(PlayerPrefs::SaveNow());
    EXPECT_EQ(ErrorLines(), 1u);  // one line for the whole stretch
    // The disk still has the value from before the fault, and m has no row at all: no failed set
    // left a part of itself behind.
    EXPECT_EQ(Stored(Db(), "a"), "integer:1");
    EXPECT_EQ(Stored(Db(), "m"), "<none>");

    fault_vfs::Heal();
    // Three keys are waiting, a, m and s, and one retry must bring them all over in a single
    // commit.
    const std::size_t commits = fault_vfs::Commits();
    EXPECT_TRUE(PlayerPrefs::SaveNow());
    EXPECT_EQ(fault_vfs::Commits(), commits + 1);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_TRUE(PlayerPrefs::SaveProblem().empty());
    EXPECT_EQ(Stored(Db(), "a"), "integer:3");
    EXPECT_EQ(Stored(Db(), "m"), "text:x");
    EXPECT_EQ(Stored(Db(), "s"), "real:9.0");

    // At exit: written when the disk has room again, reported when it has not.
    fault_vfs::FailWrites(SQLITE_FULL);
    PlayerPrefs::SetInt("a", 4);
    // The disk works again before Close, and no SaveNow is called, so it is Close that writes the
    // 4.
    fault_vfs::Heal();
    EXPECT_TRUE(PlayerPrefs::Close());
    EXPECT_EQ(Stored(Db(), "a"), "integer:4");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    fault_vfs::FailWrites(SQLITE_FULL);
    PlayerPrefs::SetInt("a", 5);
    // Cleared so that the message found below comes from Close and not from the failed set.
    Log::ClearCapture();
    EXPECT_FALSE(PlayerPrefs::Close());
    EXPECT_TRUE(Log::Contains("Lost 1 unsaved preference change(s): the disk is full"));
    fault_vfs::Heal();
    EXPECT_EQ(Stored(Db(), "a"), "integer:4");
}

// level and money always add up to 100, so a half-written step shows at once. With allowed = 3 the
// step goes from 3 and 97 to 4 and 96, and the disk must show one pair or the other.
TEST_F(PlayerPrefsFaultTest, FailedTransactionLeavesTheDiskAsItWasAtEveryFailingWrite) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    for (int allowed = 0; allowed < 8; ++allowed) {
        PlayerPrefs::SetInt("level", allowed);
        PlayerPrefs::SetInt("money", 100 - allowed);
        fault_vfs::FailWrites(SQLITE_FULL, allowed);
        {
            // The commit happens when step is destroyed, so the inner block has to end before the
            // outcome is looked at.
            const PlayerPrefs::Transaction step;
            PlayerPrefs::SetInt("level", allowed + 1);
            // A new letter each round makes this a real change, and its length gives the commit
            // more to write, so there are more places to cut it.
            PlayerPrefs::SetString("filler", std::string(3000, static_cast<char>('a' + allowed)));
            PlayerPrefs::SetInt("money", 99 - allowed);
        }
        // Asked before healing: unsaved changes mean that the commit was cut and the disk must
        // still have the old pair.
        const bool failed = PlayerPrefs::HasUnsavedChanges();
        fault_vfs::Heal();
        const std::string expected = std::to_string(failed ? allowed : allowed + 1);
        EXPECT_EQ(Stored(Db(), "level"), "integer:" + expected) << "after " << allowed;
        EXPECT_EQ(Stored(Db(), "money"), "integer:" + std::to_string(100 - std::stoi(expected)))
            << "after " << allowed;
        // After a cut, this writes the step that was kept in memory; after a success there is
        // nothing left to do. Either way the next round starts from a saved pair.
        EXPECT_TRUE(PlayerPrefs::SaveNow());
        EXPECT_EQ(Stored(Db(), "money"), "integer:" + std::to_string(99 - allowed));
    }
}

TEST_F(PlayerPrefsFaultTest, TransactionIsOneCommitAtTheEndOfTheOutermost) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    const std::size_t commits = fault_vfs::Commits();
    {
        const PlayerPrefs::Transaction outer;
        PlayerPrefs::SetInt("LevelPartArmSpeed", 1);
        {
            const PlayerPrefs::Transaction inner;
            PlayerPrefs::SetString("Money", "91");
        }
        // Inside the transaction the game already reads the new value, while the commit count and
        // a separate connection show nothing yet, even though the inner transaction has ended.
        EXPECT_EQ(PlayerPrefs::GetString("Money"), "91");
        EXPECT_EQ(fault_vfs::Commits(), commits);
        EXPECT_EQ(Stored(Db(), "Money"), "<none>");
    }
    EXPECT_EQ(fault_vfs::Commits(), commits + 1);
    EXPECT_EQ(Stored(Db(), "Money"), "text:91");
    EXPECT_EQ(Stored(Db(), "LevelPartArmSpeed"), "integer:1");
}

TEST_F(PlayerPrefsTest, KillInsideATransactionKeepsNoneOfItsSets) {
    WriteThenKill(dir.path(), [] {
        PlayerPrefs::SetInt("LevelPartArmSpeed", 1);
        PlayerPrefs::SetString("Money", "100");
        // The two sets before this are commits of their own, so 1 and "100" are what must survive.
        const PlayerPrefs::Transaction purchase;
        PlayerPrefs::SetInt("LevelPartArmSpeed", 2);
        PlayerPrefs::SetString("Money", "91");
        // Killed while purchase is still alive, so its destructor never runs. The kill at the end
        // of WriteThenKill would come too late, after the commit.
        raise(SIGKILL);
    });
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelPartArmSpeed"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "100");
}

TEST_F(PlayerPrefsFaultTest, ForeignLockFailsAWriteAtOnceAndTheNextWriteCarriesIt) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("a", 1);
    sqlite3* foreign = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &foreign), SQLITE_OK);
    // Takes the write lock without changing anything, so other connections can read but not write
    // until the COMMIT.
    ASSERT_EQ(sqlite3_exec(foreign, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    PlayerPrefs::SetInt("a", 2);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(PlayerPrefs::SaveProblem(), "the file is in use");
    ASSERT_EQ(sqlite3_exec(foreign, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(foreign);

    // No retry is asked for: the set of b alone has to bring the waiting a = 2 to disk with it.
    PlayerPrefs::SetInt("b", 1);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(Stored(Db(), "a"), "integer:2");
    EXPECT_EQ(Stored(Db(), "b"), "integer:1");
}

// The lock is let go a moment after the write starts: a store that waited
// for locks would see the write through; this one must not have waited.
TEST_F(PlayerPrefsFaultTest, AWriteNeverWaitsForAForeignLock) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    std::promise<void> locked;
    std::thread holder([&] {
        sqlite3* foreign = nullptr;
        sqlite3_open(Db().c_str(), &foreign);
        sqlite3_exec(foreign, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Signals that the lock is held. Without it the write could come first and succeed, which
        // would look like waiting.
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(foreign, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(foreign);
    });
    locked.get_future().wait();
    PlayerPrefs::SetInt("a", 1);
    // Judged by outcome, not by time: a write that had waited out the 300 ms would have gone
    // through and left nothing unsaved.
    const bool waited = !PlayerPrefs::HasUnsavedChanges();
    // The join comes before the expectations, so the lock is released by the time SaveNow runs.
    holder.join();
    EXPECT_FALSE(waited);
    EXPECT_TRUE(PlayerPrefs::SaveNow());
}

TEST_F(PlayerPrefsTest, ASecondGameOnTheFolderIsRefusedUntilTheFirstDies) {
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t first = fork();
    ASSERT_NE(first, -1);
    if (first == 0) {
        // The parent goes on only after this byte, so its own Open is tried while the child surely
        // has the folder.
        const char opened = PlayerPrefs::Open(dir.path()) ? 'y' : 'n';
        (void)!write(toParent[1], &opened, 1);
        pause();
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(toParent[0], &opened, 1), 1);
    ASSERT_EQ(opened, 'y');

    EXPECT_FALSE(PlayerPrefs::Open(dir.path()));
    ASSERT_EQ(ErrorLines(), 1u);
    EXPECT_NE(Log::Captured().back().text.find("already running on this data folder"),
              std::string::npos)
        << Log::Captured().back().text;

    // SIGKILL gives the child no chance to close its store, so the folder must become free through
    // the death of the process alone. Waiting for the child makes sure that it is gone before the
    // next Open.
    kill(first, SIGKILL);
    int status = 0;
    waitpid(first, &status, 0);
    close(toParent[0]);
    close(toParent[1]);
    EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
}

// A checkpoint syncs the disk: on the game's thread it would stall a frame.
TEST_F(PlayerPrefsFaultTest, CheckpointsRunOffTheGameThreadAndTheWalStartsOverSmall) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    const std::size_t syncsHere = fault_vfs::SyncsOnTestThread();
    const std::size_t syncsElsewhere = fault_vfs::SyncsOnOtherThreads();
    // Each value differs from the one before, so every set is a commit. One 4096-byte page with
    // its 24-byte frame header per commit makes 1100 × 4120 = 4,532,000 bytes, more than the
    // 4,194,304 checked below.
    for (int i = 1; i <= 1100; ++i) PlayerPrefs::SetInt("StaminaTicks", i);
    const fs::path wal = Db().string() + "-wal";
    EXPECT_GT(fs::file_size(wal), 4u << 20);
    // A pause, as between a game's commits: the checkpoint catches up.
    std::size_t syncs = syncsElsewhere;
    // Waits until syncs on another thread have begun and two looks 20 ms apart give the same
    // count, for at most 200 rounds, or about 4 seconds.
    for (int wait = 0;
         wait < 200 && (syncs == syncsElsewhere || syncs != fault_vfs::SyncsOnOtherThreads());
         ++wait) {
        syncs = fault_vfs::SyncsOnOtherThreads();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(fault_vfs::SyncsOnOtherThreads(), syncsElsewhere);
    EXPECT_EQ(fault_vfs::SyncsOnTestThread(), syncsHere);

    PlayerPrefs::SetInt("StaminaTicks", 0);  // starts the WAL over, cut back
    // At most 69,696 bytes, where the file had been over 4 MiB.
    EXPECT_LE(fs::file_size(wal), 65536u + 4096u + 64u);
    EXPECT_TRUE(PlayerPrefs::Close());
    EXPECT_EQ(Stored(Db(), "StaminaTicks"), "integer:0");
}

// ---- Backups ----------------------------------------------------------------

namespace {

// Backup 1 is the newest; a higher number is a launch further back.
fs::path Backup(const fs::path& dir, int n) {
    return dir / ("prefs.db.backup-" + std::to_string(n));
}

// Each launch saves its own number, so the value inside a backup tells which launch wrote it.
// Closing every time makes the next Open a launch of its own.
void Launches(const fs::path& dir, int count) {
    for (int launch = 1; launch <= count; ++launch) {
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        PlayerPrefs::SetInt("Launch", launch);
        ASSERT_TRUE(PlayerPrefs::Close());
    }
}

// damagedBackups lists the backups to spoil by number. The other fields say which source the log
// must name and which launch's value must come back.
struct BackupCase {
    const char* name;
    std::vector<int> damagedBackups;
    std::string startsFrom;  // the log's words
    int launch;              // the value it starts with, 0 for none
};

class BackupRestoreTest : public PlayerPrefsTest,
                          public ::testing::WithParamInterface<BackupCase> {};

}  // namespace

// A launch backs up the store as it found it, before its own sets: launch 5 found the value 4,
// launch 4 found 3, and launch 3 found 2. The value 1, found by launch 2, has been dropped.
TEST_F(PlayerPrefsTest, EachLaunchKeepsTheStoreItFoundAndThreeLaunchesBack) {
    Launches(dir.path(), 5);
    EXPECT_EQ(Sql(Backup(dir.path(), 1), "SELECT value FROM prefs WHERE key = 'Launch'"), "4");
    EXPECT_EQ(Sql(Backup(dir.path(), 2), "SELECT value FROM prefs WHERE key = 'Launch'"), "3");
    EXPECT_EQ(Sql(Backup(dir.path(), 3), "SELECT value FROM prefs WHERE key = 'Launch'"), "2");
    EXPECT_FALSE(fs::exists(Backup(dir.path(), 4)));
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.backup-new"));
    for (int n = 1; n <= 3; ++n) {
        // Each backup must be whole by itself. Journal mode "delete" shows that it is not a WAL
        // database, so it needs no companion files to be read.
        EXPECT_EQ(Sql(Backup(dir.path(), n), "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(Sql(Backup(dir.path(), n), "PRAGMA journal_mode"), "delete");
    }
    EXPECT_EQ(ErrorLines(), 0u);
}

// The backups are tried from the newest on. With backup 1 spoiled, backup 2 is used and Launch
// reads 2; with all three spoiled there is no value, and GetInt gives 0.
TEST_P(BackupRestoreTest, DamagedStoreStartsFromTheNewestGoodBackup) {
    Launches(dir.path(), 4);  // backups hold launches 3, 2, 1
    WriteFile(Db(), std::string(5000, 'x'));
    for (int n : GetParam().damagedBackups)
        WriteFile(Backup(dir.path(), n), std::string(5000, 'y'));
    Log::ClearCapture();

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // Damaged backups that were passed over add no error lines of their own; the single line
    // covers the whole opening.
    ASSERT_EQ(ErrorLines(), 1u);
    const std::string line = Log::Captured().back().text;
    EXPECT_NE(line.find("and started from " + GetParam().startsFrom), std::string::npos) << line;
    EXPECT_EQ(PlayerPrefs::GetInt("Launch"), GetParam().launch);
    // Only the store itself is moved aside under the damaged name, however many backups were
    // unusable.
    EXPECT_EQ(DamagedCopies(dir.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Backups, BackupRestoreTest,
    ::testing::Values(BackupCase{"NewestIsGood", {}, "prefs.db.backup-1", 3},
                      BackupCase{"NewestDamaged", {1}, "prefs.db.backup-2", 2},
                      BackupCase{"OnlyOldestGood", {1, 2}, "prefs.db.backup-3", 1},
                      BackupCase{"NoneGood", {1, 2, 3}, "defaults", 0}),
    [](const ::testing::TestParamInfo<BackupCase>& info) { return info.param.name; });

}  // namespace
