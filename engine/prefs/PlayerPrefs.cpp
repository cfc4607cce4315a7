#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.db";
// Files SQLite keeps beside the database. They belong to it: left next to a
// fresh database, a stale WAL or journal could be replayed into it.
constexpr std::array<const char*, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};

constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    // A full disk fails every set, and the game sets values every second;
    // one line per distinct failure is enough.
    std::string lastError;
};

Store& TheStore() {
    static Store store;
    return store;
}

void Release(Store& store) {
    for (sqlite3_stmt* stmt : {store.select, store.upsert, store.remove, store.removeAll})
        sqlite3_finalize(stmt);
    sqlite3_close(store.db);  // checkpoints the WAL into the database and removes it
    store = Store{};
}

enum class Outcome { Ok, Damaged, Failed };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Attempt ErrorOf(sqlite3* db, int rc) {
    return {IsDamage(rc) ? Outcome::Damaged : Outcome::Failed, sqlite3_errmsg(db)};
}

// Runs a statement that returns at most one interesting row and hands back
// the text of its first column (empty when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* first = sqlite3_column_text(stmt, 0);
            text = first ? reinterpret_cast<const char*>(first) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

Attempt Setup(Store& store) {
    sqlite3* db = store.db;
    if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::Failed, "the file is read-only"};
    sqlite3_busy_timeout(db, 1000);

    std::string text;
    int rc = QueryText(db, "PRAGMA integrity_check(1)", text);
    if (rc != SQLITE_OK) return ErrorOf(db, rc);
    if (text != "ok") {
        std::replace(text.begin(), text.end(), '\n', ' ');  // one log line
        return {Outcome::Damaged, "integrity check: " + text};
    }

    // Nothing below writes to a database that already has a prefs table
    // until the statements have shown it to be ours: a foreign database under
    // our name is moved aside as it was found.
    rc = sqlite3_exec(db,
                      "PRAGMA synchronous=NORMAL;"
                      "CREATE TABLE IF NOT EXISTS prefs("
                      "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return ErrorOf(db, rc);

    const std::array<std::pair<sqlite3_stmt**, const char*>, 4> statements{{
        {&store.select, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&store.upsert,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&store.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&store.removeAll, "DELETE FROM prefs"},
    }};
    for (const auto& [stmt, sql] : statements) {
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc == SQLITE_ERROR) return {Outcome::Damaged, sqlite3_errmsg(db)};
        if (rc != SQLITE_OK) return ErrorOf(db, rc);
    }

    rc = QueryText(db, "PRAGMA journal_mode=WAL", text);
    if (rc != SQLITE_OK) return ErrorOf(db, rc);
    if (text != "wal") return {Outcome::Failed, "cannot switch to WAL mode"};
    return {};
}

Attempt OpenFile(const fs::path& file, Store& store) {
    int rc = sqlite3_open_v2(file.c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        Attempt failed = ErrorOf(store.db, rc);
        Release(store);
        return failed;
    }
    // Until the store has passed its check, closing it must not checkpoint:
    // a damaged store's WAL is to be moved aside exactly as it was found.
    sqlite3_db_config(store.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Attempt attempt = Setup(store);
    if (attempt.outcome != Outcome::Ok) {
        Release(store);
        return attempt;
    }
    sqlite3_db_config(store.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the damaged database and its companions with one shared suffix that
// clobbers no earlier damaged copy. Returns the new name of the database, or
// empty with the reason filled in.
fs::path MoveAside(const fs::path& file, std::string& reason) {
    const std::string stem = file.string() + ".damaged-" + UtcTimestamp();
    std::string name = stem;
    for (int n = 2;; ++n) {
        std::error_code ec;
        bool taken = fs::exists(name, ec);
        for (const char* companion : kCompanionSuffixes)
            taken = taken || fs::exists(name + companion, ec);
        if (!taken) break;
        name = stem;
        name += '-';
        name += std::to_string(n);
    }
    // Companions first: a crash half-way must never leave a stale WAL beside
    // the fresh database.
    std::error_code ec;
    for (const char* companion : kCompanionSuffixes) {
        const fs::path from = file.string() + companion;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, name + companion, ec);
        if (ec) {
            reason = "cannot move " + from.string() + " aside: " + ec.message();
            return {};
        }
    }
    fs::rename(file, name, ec);
    if (ec) {
        reason = "cannot move the damaged store aside: " + ec.message();
        return {};
    }
    return name;
}

bool Fail(const fs::path& dataDir, const std::string& reason) {
    Log::Error("Cannot open the preferences store in " + dataDir.string() + ": " + reason);
    return false;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty key or value is still a text.
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

// Resets a prepared statement when the call is done with it, so that no read
// keeps a snapshot of the WAL open between calls.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

void ReportError(const char* what) {
    Store& store = TheStore();
    std::string line = what + std::string(sqlite3_errmsg(store.db));
    if (line == store.lastError) return;
    Log::Error(line);
    store.lastError = std::move(line);
}

// Steps the lookup of key; true with the statement on its row when the key is
// stored with the given kind (any kind when kind is empty).
bool Find(sqlite3_stmt* select, std::string_view key, std::string_view kind) {
    BindText(select, 1, key);
    const int rc = sqlite3_step(select);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) ReportError("Cannot read the preferences store: ");
        return false;
    }
    if (kind.empty()) return true;
    const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    return stored && kind == stored;
}

void Write(sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) == SQLITE_DONE) {
        TheStore().lastError.clear();
        return;
    }
    ReportError("Cannot write the preferences store: ");
}

void Upsert(std::string_view key, std::string_view kind, std::int64_t value) {
    sqlite3_stmt* stmt = TheStore().upsert;
    if (!stmt) return;
    ResetOnExit reset(stmt);
    BindText(stmt, 1, key);
    BindText(stmt, 2, kind);
    sqlite3_bind_int64(stmt, 3, value);
    Write(stmt);
}

}  // namespace

bool PlayerPrefs::Open(const fs::path& dataDir) {
    Close();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return Fail(dataDir, ec.message());
    if (!fs::is_directory(dataDir, ec)) return Fail(dataDir, "not a directory");

    const fs::path file = dataDir / kFileName;
    Store& store = TheStore();
    Attempt attempt = OpenFile(file, store);
    if (attempt.outcome == Outcome::Damaged) {
        std::string reason;
        const fs::path movedTo = MoveAside(file, reason);
        if (movedTo.empty()) return Fail(dataDir, reason);
        Log::Error("The preferences store was damaged (" + attempt.reason + "); moved it to " +
                   movedTo.string() + " and started from defaults");
        attempt = OpenFile(file, store);
    }
    if (attempt.outcome != Outcome::Ok) return Fail(dataDir, attempt.reason);
    return true;
}

void PlayerPrefs::Close() {
    if (TheStore().db) Release(TheStore());
}

bool PlayerPrefs::IsOpen() {
    return TheStore().db != nullptr;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    sqlite3_stmt* select = TheStore().select;
    if (!select) return defaultValue;
    ResetOnExit reset(select);
    if (!Find(select, key, kInt) || sqlite3_column_type(select, 1) != SQLITE_INTEGER)
        return defaultValue;
    const std::int64_t value = sqlite3_column_int64(select, 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(value);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Upsert(key, kInt, value);
}

// Floats are stored as their 32-bit pattern: every value, NaN and -0 included,
// reads back bit for bit (SQLite would turn a NaN real into NULL).
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    sqlite3_stmt* select = TheStore().select;
    if (!select) return defaultValue;
    ResetOnExit reset(select);
    if (!Find(select, key, kFloat) || sqlite3_column_type(select, 1) != SQLITE_INTEGER)
        return defaultValue;
    const std::int64_t bits = sqlite3_column_int64(select, 1);
    if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return defaultValue;
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Upsert(key, kFloat, std::bit_cast<std::uint32_t>(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    sqlite3_stmt* select = TheStore().select;
    if (!select) return std::string(defaultValue);
    ResetOnExit reset(select);
    if (!Find(select, key, kString) || sqlite3_column_type(select, 1) != SQLITE_TEXT)
        return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* stmt = TheStore().upsert;
    if (!stmt) return;
    ResetOnExit reset(stmt);
    BindText(stmt, 1, key);
    BindText(stmt, 2, kString);
    BindText(stmt, 3, value);
    Write(stmt);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    sqlite3_stmt* select = TheStore().select;
    if (!select) return false;
    ResetOnExit reset(select);
    return Find(select, key, {});
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    sqlite3_stmt* stmt = TheStore().remove;
    if (!stmt) return;
    ResetOnExit reset(stmt);
    BindText(stmt, 1, key);
    Write(stmt);
}

void PlayerPrefs::DeleteAll() {
    sqlite3_stmt* stmt = TheStore().removeAll;
    if (!stmt) return;
    ResetOnExit reset(stmt);
    Write(stmt);
}

}  // namespace engine
