#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

// A SQLite file system for the store's failure paths, in SQLite's own test
// style: it forwards everything to the real one, and on request fails writes
// as a full disk (or any other error) would. It also counts the commits that
// reach the WAL and every call that reaches a file (a read, a write, a lock),
// so a test can see how many commits a step took and that a read stayed in
// memory.
//
// Installed as the default file system for the whole test process on first
// use; while no fault is set it changes nothing.
namespace fault_vfs {

// Atomic: the store checkpoints on a thread of its own, and a test may use a
// second connection from another thread (a foreign lock).
struct State {
    std::atomic<int> failWith{SQLITE_OK};  // the error of a failing write
    std::atomic<int> writesLeft{0};        // writes that still succeed before the failing starts
    std::atomic<bool> nextDatabaseReadOnly{false};
    std::atomic<std::size_t> commits{0};
    std::atomic<std::size_t> accesses{0};
    std::atomic<std::size_t> syncsOnOtherThreads{0};
    std::atomic<std::size_t> syncsOnInstallingThread{0};
    std::thread::id installingThread = std::this_thread::get_id();
};

inline State& TheState() {
    static State state;
    return state;
}

// Every write fails with rc once `allowed` more writes have succeeded.
inline void FailWrites(int rc, int allowed = 0) {
    TheState().failWith = rc;
    TheState().writesLeft = allowed;
}
inline void Heal() {
    TheState().failWith = SQLITE_OK;
    TheState().nextDatabaseReadOnly = false;
}
// The next database file opened is opened read-only, as a file without write
// permission is (which a test run as root could not otherwise have).
inline void OpenNextDatabaseReadOnly() {
    TheState().nextDatabaseReadOnly = true;
}
inline std::size_t Commits() {
    return TheState().commits;
}
inline std::size_t Accesses() {
    return TheState().accesses;
}
// Syncs of a database file (the end of a checkpoint, its slowest part) on the
// thread that installed the file system, the tests' own, and on any other.
inline std::size_t SyncsOnTestThread() {
    return TheState().syncsOnInstallingThread;
}
inline std::size_t SyncsOnOtherThreads() {
    return TheState().syncsOnOtherThreads;
}

namespace detail {

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;
    bool database;
};

inline sqlite3_vfs*& RealVfs() {
    static sqlite3_vfs* real = nullptr;
    return real;
}

inline sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}

inline bool WriteFails(int& rc) {
    State& state = TheState();
    const int failWith = state.failWith;
    if (failWith == SQLITE_OK) return false;
    if (state.writesLeft.fetch_sub(1) > 0) return false;
    rc = failWith;
    return true;
}

inline int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
inline int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
    ++TheState().accesses;
    return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
}
inline int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    ++TheState().accesses;
    int rc = SQLITE_OK;
    if (WriteFails(rc)) return rc;
    rc = Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    // A WAL frame header is written on its own; a non-zero database size in
    // it marks the last frame of a commit.
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (rc == SQLITE_OK && reinterpret_cast<File*>(f)->wal && amount == 24 && offset >= 32 &&
        (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0)
        ++TheState().commits;
    return rc;
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    int rc = SQLITE_OK;
    if (WriteFails(rc)) return rc;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
inline int Sync(sqlite3_file* f, int flags) {
    if (reinterpret_cast<File*>(f)->database)
        ++(std::this_thread::get_id() == TheState().installingThread
               ? TheState().syncsOnInstallingThread
               : TheState().syncsOnOtherThreads);
    return Real(f)->pMethods->xSync(Real(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
inline int Lock(sqlite3_file* f, int level) {
    ++TheState().accesses;
    return Real(f)->pMethods->xLock(Real(f), level);
}
inline int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    ++TheState().accesses;
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
// No memory-mapped reads: every read goes through Read and is counted.
inline int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
inline int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

inline const sqlite3_io_methods kMethods{
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->wal = (flags & SQLITE_OPEN_WAL) != 0;
    wrapper->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if ((flags & SQLITE_OPEN_MAIN_DB) && TheState().nextDatabaseReadOnly.exchange(false)) {
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = RealVfs()->xOpen(RealVfs(), name, wrapper->real, flags, outFlags);
    if (wrapper->real->pMethods) wrapper->base.pMethods = &kMethods;
    return rc;
}

}  // namespace detail

inline void Install() {
    static sqlite3_vfs vfs = [] {
        sqlite3_initialize();
        detail::RealVfs() = sqlite3_vfs_find(nullptr);
        sqlite3_vfs copy = *detail::RealVfs();
        copy.zName = "fault";
        copy.szOsFile = static_cast<int>(sizeof(detail::File)) + detail::RealVfs()->szOsFile;
        copy.xOpen = detail::Open;
        copy.pNext = nullptr;
        return copy;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    (void)registered;
}

}  // namespace fault_vfs
