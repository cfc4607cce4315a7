#include "engine/prefs/Checkpointer.h"

#include <sqlite3.h>

namespace engine {
namespace {

sqlite3* OpenConnection(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;  // the game's connection then checkpoints when it closes
    }
    // Never the last connection to close: the game's closes after this one,
    // and only that close may checkpoint and remove the WAL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A connection learns that the database is in WAL mode when it first
    // reads it; until then a checkpoint does nothing.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return db;
}

}  // namespace

void Checkpointer::Start(sqlite3* db, const std::filesystem::path& file) {
    Stop();
#ifdef __EMSCRIPTEN__
    // The browser build has no threads, and its files live in memory: SQLite's
    // own automatic checkpoint stays on the game's thread and costs no stall.
    (void)db;
    (void)file;
#else
    file_ = file;
    stop_ = false;
    due_ = false;
    // Replaces SQLite's own automatic checkpoint, which runs in the committing
    // thread. Called on the game's thread after each commit.
    sqlite3_wal_hook(
        db,
        [](void* self, sqlite3*, const char*, int frames) {
            if (frames < kFrames) return SQLITE_OK;
            auto* checkpointer = static_cast<Checkpointer*>(self);
            {
                const std::lock_guard lock(checkpointer->mutex_);
                checkpointer->due_ = true;
            }
            checkpointer->wake_.notify_one();
            return SQLITE_OK;
        },
        this);
    thread_ = std::thread([this] { Run(); });
#endif
}

void Checkpointer::Stop() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Checkpointer::Run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return due_ || stop_; });
        if (stop_) break;
        due_ = false;
        lock.unlock();
        // Opened at the first checkpoint, long after the store's own opening
        // is done, so the two never contend for the file's locks.
        if (!db) db = OpenConnection(file_);
        // A failure (a full disk) leaves the WAL as it is; the next wake tries again.
        if (db) sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace engine
