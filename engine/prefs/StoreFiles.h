#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

// The files around the preference store's database: the folder lock, damaged
// copies and launch backups. Used by PlayerPrefs only.
namespace engine::store_files {

inline constexpr const char* kDatabaseName = "prefs.db";

// Takes the advisory lock of dataDir (a flock on prefs.lock, released by the
// kernel when the process dies). Returns the lock's descriptor, or -1 with
// the reason filled in.
int LockFolder(const std::filesystem::path& dataDir, std::string& reason);
void UnlockFolder(int fd);

// Renames a database and its -wal, -shm and -journal files to
// <name>.damaged-<UTC time>, never over an earlier copy. Returns the new
// name of the database, or empty with the reason filled in.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& reason);

// Copies the newest backup of dataDir that passes the integrity check to
// file. Returns the backup's file name, or empty when none is good.
std::string RestoreNewestBackup(const std::filesystem::path& dataDir,
                                const std::filesystem::path& file);

// Keeps db, as it is now, as the newest of the three launch backups. A
// failure keeps the older backups as they were; false with the reason.
bool KeepBackup(const std::filesystem::path& dataDir, sqlite3* db, std::string& reason);

}  // namespace engine::store_files
