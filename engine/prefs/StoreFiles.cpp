#include "engine/prefs/StoreFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine::store_files {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = "prefs.lock";
constexpr int kBackupCount = 3;
// Files SQLite keeps beside the database. They belong to it: left next to a
// fresh database, a stale WAL or journal could be replayed into it.
constexpr std::array<const char*, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path BackupPath(const fs::path& dataDir, int n) {
    return dataDir / (std::string(kDatabaseName) + ".backup-" + std::to_string(n));
}

// Copies every page of from into to with SQLite's online backup, which reads
// a consistent snapshot even while the game's own connection is open.
constexpr int kCopyBusyMilliseconds = 500;

int CopyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return sqlite3_errcode(to);
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    return step == SQLITE_DONE ? finish : step;
}

// A backup is a plain rollback-journal database: it is read rarely, by hand
// or at a rescue, and should be one self-contained file. Backups are written
// without syncs, to keep the launch quick (a copy torn by a power cut fails
// its integrity check, and the next older one serves); a restored store is
// synced like any other.
int WriteCopy(sqlite3* from, const fs::path& file, bool synced, std::string& reason) {
    sqlite3* to = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Copies are made at launch, before the first frame, where a short wait
    // for a lock costs nothing and a copy given up on costs a backup. The
    // game's own connection never waits in a frame: its timeout goes back
    // to 0 after the copy.
    if (to) sqlite3_busy_timeout(to, kCopyBusyMilliseconds);
    sqlite3_busy_timeout(from, kCopyBusyMilliseconds);
    if (rc == SQLITE_OK && !synced)
        rc = sqlite3_exec(to, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = CopyPages(from, to);
    sqlite3_busy_timeout(from, 0);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) reason = to ? sqlite3_errmsg(to) : sqlite3_errstr(rc);
    if (sqlite3_close(to) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_ERROR;
    return rc;
}

bool IsGoodStore(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool good =
        sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW &&
        std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    sqlite3_finalize(stmt);
    stmt = nullptr;
    good = good && sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt,
                                      nullptr) == SQLITE_OK;
    sqlite3_finalize(stmt);
    return good;
}

}  // namespace

int LockFolder(const fs::path& dataDir, std::string& reason) {
    const fs::path path = dataDir / kLockName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot create " + path.string() + ": " + std::strerror(errno);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    reason = errno == EWOULDBLOCK ? "the game is already running on this data folder"
                                  : "cannot lock " + path.string() + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
}

void UnlockFolder(int fd) {
    if (fd >= 0) ::close(fd);  // closing the descriptor releases the flock
}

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
        reason = "cannot move the store aside: " + ec.message();
        return {};
    }
    return name;
}

std::string RestoreNewestBackup(const fs::path& dataDir, const fs::path& file) {
    for (int n = 1; n <= kBackupCount; ++n) {
        const fs::path backup = BackupPath(dataDir, n);
        std::error_code ec;
        if (!fs::exists(backup, ec)) continue;
        sqlite3* from = nullptr;
        bool restored = false;
        if (sqlite3_open_v2(backup.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            IsGoodStore(from)) {
            std::string reason;
            restored = WriteCopy(from, file, true, reason) == SQLITE_OK;
            if (!restored) fs::remove(file, ec);
        }
        sqlite3_close(from);
        if (restored) return backup.filename().string();
    }
    return {};
}

bool KeepBackup(const fs::path& dataDir, sqlite3* db, std::string& reason) {
    // Written beside the others first, so a failed copy (a full disk) never
    // costs an older backup.
    const fs::path fresh = dataDir / (std::string(kDatabaseName) + ".backup-new");
    std::error_code ec;
    fs::remove(fresh, ec);
    if (WriteCopy(db, fresh, false, reason) != SQLITE_OK) {
        fs::remove(fresh, ec);
        fs::remove(fresh.string() + "-journal", ec);
        return false;
    }
    for (int n = kBackupCount - 1; n >= 1; --n) {
        if (!fs::exists(BackupPath(dataDir, n), ec)) continue;
        fs::rename(BackupPath(dataDir, n), BackupPath(dataDir, n + 1), ec);
    }
    fs::rename(fresh, BackupPath(dataDir, 1), ec);
    if (ec) {
        reason = "cannot rename " + fresh.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine::store_files
