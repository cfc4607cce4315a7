#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The device's key-value preference store: 32-bit integers, 32-bit floats and
// texts by key, each read with a default for an absent key. It lives in one
// SQLite database, dataDir/prefs.db, in WAL mode with synchronous=NORMAL, and
// every set is its own committed transaction, so a crash or kill -9 loses
// nothing that was set (a power cut may roll back only the last sets).
//
// A store that is not a database or fails its integrity check is moved aside
// as prefs.db.damaged-<UTC time> (with its -wal, -shm and -journal files) and
// a fresh store is created: the player starts over, but the old file is kept
// for whoever wants to rescue it.
//
// While the store is closed, getters return their defaults and setters do
// nothing, so code that reads preferences also runs without a data directory.
// Main thread only.
class PlayerPrefs {
public:
    // Creates dataDir if needed and opens the store there (closing any store
    // already open). False, with one error line naming the directory, when the
    // directory cannot be created or written; the game must then not start,
    // since nothing the player does could be saved.
    static bool Open(const std::filesystem::path& dataDir);
    static void Close();
    static bool IsOpen();

    // A key stored with another kind reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace engine
