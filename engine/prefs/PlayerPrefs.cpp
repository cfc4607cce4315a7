#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/Checkpointer.h"
#include "engine/prefs/StoreFiles.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// What an entry holds in memory. Absent marks a deleted entry whose delete is
// not on disk yet; Other a stored row of a kind or form this store does not
// read (kept on disk untouched, read as the default).
enum class Kind : std::uint8_t { Absent, Int, Float, String, Other };

constexpr std::string_view kInt = "int";
constexpr std::string_view kFloat = "float";
constexpr std::string_view kString = "string";

struct Entry {
    Kind kind = Kind::Absent;
    bool unsaved = false;
    std::int64_t integer = 0;
    float real = 0.0f;
    std::string text;
};

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    int lockFd = -1;
    bool scratch = false;

    std::map<std::string, Entry, std::less<>> entries;
    std::size_t unsavedCount = 0;
    int transactionDepth = 0;
    std::string problem;
    // A full disk fails every set, and the game sets values every second;
    // one line per distinct failure is enough.
    std::string lastError;
};

Store& TheStore() {
    static Store store;
    return store;
}

Checkpointer& TheCheckpointer() {
    static Checkpointer checkpointer;
    return checkpointer;
}

// Closes the database and its statements; the loaded entries stay.
void Release(Store& store) {
    TheCheckpointer().Stop();
    for (sqlite3_stmt* stmt :
         {store.upsert, store.remove, store.begin, store.commit, store.rollback})
        sqlite3_finalize(stmt);
    sqlite3_close(store.db);  // checkpoints the WAL into the database and removes it
    store.db = nullptr;
    store.upsert = store.remove = store.begin = store.commit = store.rollback = nullptr;
}

enum class Outcome { Ok, Damaged, ReadOnly, Failed };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

Attempt ErrorOf(sqlite3* db, int rc) {
    const int primary = rc & 0xff;
    const Outcome outcome = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Damaged
                            : primary == SQLITE_READONLY ? Outcome::ReadOnly
                                                         : Outcome::Failed;
    return {outcome, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// The reason a player reads in the notice while saving fails: short, for a
// notice line on a phone. A full disk shows as several SQLite errors (a
// failed write, a failed grow of the WAL index), so the system's error
// decides where there is one.
std::string PlayerReason(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "the file is in use";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "the file is read-only";
        case SQLITE_FULL:
            return "the disk is full";
        default: {
            const int error = sqlite3_system_errno(db);
            return error == ENOSPC || error == EDQUOT ? "the disk is full" : "the disk fails";
        }
    }
}

// Runs a statement that returns at most one interesting row and hands back
// the text of its first column (empty when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    text.clear();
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

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string_view(text,
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string_view();
}

// Reads one stored value as the kind its row names. Floats are stored as
// REAL (a double holds every float exactly); older stores kept their 32-bit
// pattern as an integer, and a NaN still is (SQLite turns a NaN real into
// NULL). A text entry holding a number, as a hand edit of the file leaves it,
// reads as that number's shortest exact text.
Entry Decode(std::string_view kind, sqlite3_stmt* stmt, int column) {
    Entry entry;
    entry.kind = Kind::Other;
    const int type = sqlite3_column_type(stmt, column);
    if (kind == kInt) {
        const std::int64_t value = sqlite3_column_int64(stmt, column);
        if (type == SQLITE_INTEGER && value >= std::numeric_limits<int>::min() &&
            value <= std::numeric_limits<int>::max()) {
            entry.kind = Kind::Int;
            entry.integer = value;
        }
    } else if (kind == kFloat) {
        if (type == SQLITE_FLOAT) {
            entry.kind = Kind::Float;
            entry.real = static_cast<float>(sqlite3_column_double(stmt, column));
        } else if (type == SQLITE_INTEGER) {
            const std::int64_t bits = sqlite3_column_int64(stmt, column);
            if (bits >= 0 && bits <= std::numeric_limits<std::uint32_t>::max()) {
                entry.kind = Kind::Float;
                entry.real = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            }
        }
    } else if (kind == kString) {
        char number[32];
        std::to_chars_result written{number, std::errc()};
        if (type == SQLITE_TEXT) {
            entry.kind = Kind::String;
            entry.text = ColumnText(stmt, column);
        } else if (type == SQLITE_INTEGER) {
            written =
                std::to_chars(number, number + sizeof number, sqlite3_column_int64(stmt, column));
        } else if (type == SQLITE_FLOAT) {
            written =
                std::to_chars(number, number + sizeof number, sqlite3_column_double(stmt, column));
        }
        if (written.ptr != number) {
            entry.kind = Kind::String;
            entry.text.assign(number, written.ptr);
        }
    }
    return entry;
}

int LoadEntries(sqlite3* db, std::map<std::string, Entry, std::less<>>& entries) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        entries.insert_or_assign(std::string(ColumnText(stmt, 0)),
                                 Decode(ColumnText(stmt, 1), stmt, 2));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Attempt Setup(Store& store) {
    sqlite3* db = store.db;
    // Reads never wait (they come from memory) and writes must not either: a
    // frame that waited on a foreign lock would freeze the game. A locked
    // write fails at once and is retried later.
    sqlite3_busy_timeout(db, 0);

    std::string text;
    // A scratch store is this run's alone: it keeps its file locked from the
    // first read, so a commit takes and drops no file locks and the WAL
    // needs no shared index (about a fifth of a bot's run went to them).
    if (store.scratch) sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    int rc = QueryText(db, "PRAGMA integrity_check(1)", text);
    // A header this SQLite cannot read at all ("unsupported file format"):
    // no store of ours, whatever wrote it.
    if (rc == SQLITE_ERROR) return {Outcome::Damaged, sqlite3_errmsg(db)};
    if (rc != SQLITE_OK) return ErrorOf(db, rc);
    if (text != "ok") {
        std::replace(text.begin(), text.end(), '\n', ' ');  // one log line
        return {Outcome::Damaged, "integrity check: " + text};
    }

    // Read first, so that a store that cannot be written still hands over
    // its values.
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", text);
    if (rc != SQLITE_OK) return ErrorOf(db, rc);
    if (text != "0") {
        rc = LoadEntries(db, store.entries);
        // A prefs table that is not ours: a foreign database under our name.
        if (rc == SQLITE_ERROR) return {Outcome::Damaged, sqlite3_errmsg(db)};
        if (rc != SQLITE_OK) return ErrorOf(db, rc);
    }
    // Known only once the header has been read: a read-only file, or one
    // written by a newer SQLite that this one may read but not write.
    if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::ReadOnly, "the file is read-only"};

    // The store holds a few kilobytes: its WAL, grown to 4 MB by the time
    // of a checkpoint, is cut back when a writer starts it over.
    rc = sqlite3_exec(db, store.scratch ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=NORMAL",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return ErrorOf(db, rc);
    rc = sqlite3_exec(db,
                      "PRAGMA journal_size_limit=65536;"
                      "CREATE TABLE IF NOT EXISTS prefs("
                      "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return ErrorOf(db, rc);

    const std::array<std::pair<sqlite3_stmt**, const char*>, 5> statements{{
        {&store.upsert,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&store.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&store.begin, "BEGIN IMMEDIATE"},
        {&store.commit, "COMMIT"},
        {&store.rollback, "ROLLBACK"},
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
    // The store is a few pages and its values are read from memory, yet each
    // connection would set aside room for twenty pages at its first read:
    // pages are taken one by one instead. SQLite takes this only before it
    // starts up and refuses it, harmlessly, once it runs.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    store.entries.clear();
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

bool Fail(const fs::path& dataDir, const std::string& reason) {
    Log::Error("Cannot open the preferences store in " + dataDir.string() + ": " + reason);
    return false;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty key or value is still a text.
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

int Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int WriteEntry(Store& store, const std::string& key, const Entry& entry) {
    if (entry.kind == Kind::Absent) {
        BindText(store.remove, 1, key);
        return Run(store.remove);
    }
    sqlite3_stmt* stmt = store.upsert;
    BindText(stmt, 1, key);
    switch (entry.kind) {
        case Kind::Int:
            BindText(stmt, 2, kInt);
            sqlite3_bind_int64(stmt, 3, entry.integer);
            break;
        case Kind::Float:
            BindText(stmt, 2, kFloat);
            if (std::isnan(entry.real))
                sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(entry.real));
            else
                sqlite3_bind_double(stmt, 3, entry.real);
            break;
        default:
            BindText(stmt, 2, kString);
            BindText(stmt, 3, entry.text);
            break;
    }
    return Run(stmt);
}

// Writes every unsaved entry in one commit. On failure nothing is written and
// every entry stays unsaved, to go with the next attempt.
bool Flush(Store& store) {
    if (!store.db || store.unsavedCount == 0) return true;
    int rc = Run(store.begin);
    for (auto it = store.entries.begin(); rc == SQLITE_OK && it != store.entries.end(); ++it)
        if (it->second.unsaved) rc = WriteEntry(store, it->first, it->second);
    if (rc == SQLITE_OK) rc = Run(store.commit);
    if (rc != SQLITE_OK) {
        std::string line = "Cannot write the preferences store: ";
        line += sqlite3_errmsg(store.db);
        if (!sqlite3_get_autocommit(store.db)) Run(store.rollback);
        store.problem = PlayerReason(store.db, rc);
        if (line != store.lastError) {
            Log::Error(line);
            store.lastError = std::move(line);
        }
        return false;
    }
    std::erase_if(store.entries, [](const auto& item) { return item.second.kind == Kind::Absent; });
    for (auto& [key, entry] : store.entries) entry.unsaved = false;
    store.unsavedCount = 0;
    if (!store.problem.empty()) Log::Debug("The preferences store is saved again");
    store.problem.clear();
    store.lastError.clear();
#ifdef __EMSCRIPTEN__
    // In a browser the data folder is in memory: the page copies it to
    // IndexedDB after each commit.
    EM_ASM({
        if (Module.persistStore) Module.persistStore();
    });
#endif
    return true;
}

const Entry* Find(std::string_view key, Kind kind) {
    const Store& store = TheStore();
    const auto it = store.entries.find(key);
    return it != store.entries.end() && it->second.kind == kind ? &it->second : nullptr;
}

// The entry to change for a set, or null while the store is closed.
Entry* Slot(std::string_view key) {
    Store& store = TheStore();
    if (!store.db) return nullptr;
    auto it = store.entries.find(key);
    if (it == store.entries.end()) it = store.entries.emplace(std::string(key), Entry{}).first;
    return &it->second;
}

void Forget(Entry& entry) {
    entry.kind = Kind::Absent;
    entry.text.clear();
}

void MarkUnsaved(Store& store, Entry& entry) {
    if (!entry.unsaved) {
        entry.unsaved = true;
        ++store.unsavedCount;
    }
}

// Outside a transaction, a change is written at once.
void Changed(Entry& entry) {
    Store& store = TheStore();
    MarkUnsaved(store, entry);
    if (store.transactionDepth == 0) Flush(store);
}

}  // namespace

bool PlayerPrefs::Open(const fs::path& dataDir, bool scratch) {
    Close();
    TheStore().scratch = scratch;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) return Fail(dataDir, ec.message());
    if (!fs::is_directory(dataDir, ec)) return Fail(dataDir, "not a directory");

    Store& store = TheStore();
    std::string reason;
    store.lockFd = store_files::LockFolder(dataDir, reason);
    if (store.lockFd < 0) return Fail(dataDir, reason);
    // Released first, so that Close writes nothing: it only unlocks the
    // folder and forgets the rest. The reason is taken by value, as it may be
    // the store's own problem text, which Close clears.
    const auto fail = [&](std::string why) {
        Release(store);
        Close();
        return Fail(dataDir, why);
    };

    const fs::path file = dataDir / store_files::kDatabaseName;
    Attempt attempt = OpenFile(file, store);
    if (attempt.outcome == Outcome::Damaged) {
        const fs::path movedTo = store_files::MoveAside(file, reason);
        if (movedTo.empty()) return fail(reason);
        const std::string backup = store_files::RestoreNewestBackup(dataDir, file);
        Log::Error("The preferences store was damaged (" + attempt.reason + "); moved it to " +
                   movedTo.string() + " and started from " +
                   (backup.empty() ? std::string("defaults") : backup));
        attempt = OpenFile(file, store);
    }
    if (attempt.outcome == Outcome::ReadOnly) {
        // Its values read; they go into a fresh store beside it.
        auto rescued = std::move(store.entries);
        const std::string why = attempt.reason;
        const fs::path movedTo = store_files::MoveAside(file, reason);
        if (movedTo.empty()) return fail(why + ", and " + reason);
        attempt = OpenFile(file, store);
        if (attempt.outcome != Outcome::Ok) return fail(attempt.reason);
        std::erase_if(rescued, [](const auto& item) { return item.second.kind == Kind::Other; });
        for (auto& [key, entry] : rescued) entry.unsaved = true;
        store.entries = std::move(rescued);
        store.unsavedCount = store.entries.size();
        if (!Flush(store)) return fail(store.problem);
        Log::Error("The preferences store cannot be written (" + why + "); moved it to " +
                   movedTo.string() + " and carried its values over to a fresh store");
    }
    if (attempt.outcome != Outcome::Ok) return fail(attempt.reason);

    if (!store_files::KeepBackup(dataDir, store.db, reason))
        Log::Error("Cannot keep a backup of the preferences store: " + reason);
    // A scratch store's lock keeps a second connection out: SQLite's own
    // checkpoint, on the game's thread, keeps its small WAL short.
    if (!store.scratch) TheCheckpointer().Start(store.db, file);
    return true;
}

bool PlayerPrefs::Close() {
    Store& store = TheStore();
    bool saved = true;
    if (store.db) {
        store.transactionDepth = 0;
        saved = Flush(store);
        if (!saved)
            Log::Error("Lost " + std::to_string(store.unsavedCount) +
                       " unsaved preference change(s): " + store.problem);
        Release(store);
    }
    store_files::UnlockFolder(store.lockFd);
    store = Store{};
    return saved;
}

bool PlayerPrefs::IsOpen() {
    return TheStore().db != nullptr;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Entry* entry = Find(key, Kind::Int);
    return entry ? static_cast<int>(entry->integer) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Entry* entry = Slot(key);
    if (!entry || (entry->kind == Kind::Int && entry->integer == value)) return;
    entry->kind = Kind::Int;
    entry->integer = value;
    Changed(*entry);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Entry* entry = Find(key, Kind::Float);
    return entry ? entry->real : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Entry* entry = Slot(key);
    // Compared bit for bit: -0 is not 0, and a NaN is itself.
    if (!entry || (entry->kind == Kind::Float && std::bit_cast<std::uint32_t>(entry->real) ==
                                                     std::bit_cast<std::uint32_t>(value)))
        return;
    entry->kind = Kind::Float;
    entry->real = value;
    Changed(*entry);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return std::string(GetStringView(key, defaultValue));
}

std::string_view PlayerPrefs::GetStringView(std::string_view key, std::string_view defaultValue) {
    const Entry* entry = Find(key, Kind::String);
    return entry ? std::string_view(entry->text) : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Entry* entry = Slot(key);
    if (!entry || (entry->kind == Kind::String && entry->text == value)) return;
    entry->kind = Kind::String;
    entry->text.assign(value);
    Changed(*entry);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    const Store& store = TheStore();
    const auto it = store.entries.find(key);
    return it != store.entries.end() && it->second.kind != Kind::Absent;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = TheStore();
    const auto it = store.entries.find(key);
    if (it == store.entries.end() || it->second.kind == Kind::Absent) return;
    Forget(it->second);
    Changed(it->second);
}

void PlayerPrefs::DeleteAll() {
    Store& store = TheStore();
    for (auto& [key, entry] : store.entries) {
        if (entry.kind == Kind::Absent) continue;
        Forget(entry);
        MarkUnsaved(store, entry);
    }
    if (store.transactionDepth == 0) Flush(store);
}

PlayerPrefs::Transaction::Transaction() {
    ++TheStore().transactionDepth;
}

PlayerPrefs::Transaction::~Transaction() {
    Store& store = TheStore();
    // A Close inside the transaction has already written everything.
    if (store.transactionDepth > 0 && --store.transactionDepth == 0) Flush(store);
}

bool PlayerPrefs::HasUnsavedChanges() {
    return TheStore().unsavedCount > 0;
}

const std::string& PlayerPrefs::SaveProblem() {
    return TheStore().problem;
}

bool PlayerPrefs::SaveNow() {
    Store& store = TheStore();
    return store.transactionDepth > 0 || Flush(store);
}

}  // namespace engine
