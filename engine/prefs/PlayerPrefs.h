#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The device's key-value preference store: 32-bit integers, 32-bit floats and
// texts by key, each read with a default for an absent key. It lives in one
// SQLite database, dataDir/prefs.db, in WAL mode with synchronous=NORMAL.
//
// Reads come from memory: every entry is loaded when the store opens, so a
// getter never touches the disk. Every set is committed at once (or at the end
// of the Transaction it belongs to), so a crash or kill -9 loses nothing that
// was set; a power cut may roll back only the last commits. A set that changes
// nothing writes nothing.
//
// A write that fails (disk full, another program holding the file) keeps the
// values in memory as unsaved: reads still see them, the next set or SaveNow()
// writes them all in one commit, and Close() tries a last time. The store
// never waits for a lock, and its checkpoints (which sync the disk) run on a
// thread of their own: a frame must not stall on the disk.
//
// Opening takes care of the files:
// - one game per data folder: an advisory lock on dataDir/prefs.lock, which
//   the kernel releases when the process dies;
// - a store that is not a database or fails its integrity check is moved
//   aside as prefs.db.damaged-<UTC time> (with its -wal, -shm and -journal
//   files), and the game starts from the newest backup that passes the
//   check, else from defaults;
// - a store that reads but cannot be written (a read-only file, a file of a
//   newer SQLite format) is moved aside the same way and its values carried
//   over into a fresh store;
// - each launch keeps the store it found as prefs.db.backup-1, shifting the
//   older ones to -2 and -3 (three launches back).
//
// While the store is closed, getters return their defaults and setters do
// nothing, so code that reads preferences also runs without a data directory.
// Main thread only.
class PlayerPrefs {
public:
    // Creates dataDir if needed and opens the store there (closing any store
    // already open). False, with one error line naming the directory and the
    // reason, when no store can be written there: the directory cannot be
    // created or written, or another game holds it. The game must then not
    // start, since nothing the player does could be saved.
    //
    // A scratch store (a bot's run in a folder made for it and deleted
    // afterwards) still commits every set at once, so a killed game loses
    // nothing, but it never waits for the disk to confirm a commit: only the
    // machine going down could lose it. It holds its file locked for the
    // whole run, so nothing else may open it meanwhile.
    static bool Open(const std::filesystem::path& dataDir, bool scratch = false);
    // Writes what is unsaved, then closes. False, with an error line, when
    // some values could not be written and are lost.
    static bool Close();
    static bool IsOpen();

    // A key stored with another kind reads as the default. A text entry whose
    // stored value is a number (a hand edit) reads as that number's text.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // The same without a copy; the view lasts until the next set or delete.
    static std::string_view GetStringView(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Groups the sets of one step into one commit: all of them reach the disk
    // or none does. Nested transactions join the outermost one, which commits
    // when it ends. Reads inside see the new values at once.
    //
    //     {
    //         const PlayerPrefs::Transaction step;
    //         PlayerPrefs::SetInt("LevelPartArmSpeed", 4);
    //         PlayerPrefs::SetString("Money", "250");
    //     }  // one commit here
    class [[nodiscard]] Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // True while some values live only in memory because their write failed.
    static bool HasUnsavedChanges();
    // Why the last write failed, in words a player understands ("the disk is
    // full"); empty while everything is saved.
    static const std::string& SaveProblem();
    // Tries the unsaved writes again; true when nothing is left unsaved.
    static bool SaveNow();
};

}  // namespace engine
