#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

// Copies the preference store's WAL back into the database on a thread of
// its own, with its own connection. A checkpoint syncs the disk, which can
// take tens of milliseconds on a phone: on the game's thread that would be a
// stalled frame. The game's connection hands its automatic checkpoint (at
// SQLite's usual 1000 frames) over to this thread, which runs it passive: it
// never blocks a writer. Only the sync of the WAL's header, when a writer
// starts it over after a checkpoint, stays with the game. Used by
// PlayerPrefs only.
class Checkpointer {
public:
    static constexpr int kFrames = 1000;

    ~Checkpointer() { Stop(); }

    // Starts watching db, whose connection is the game's.
    void Start(sqlite3* db, const std::filesystem::path& file);
    void Stop();

private:
    void Run();

    std::filesystem::path file_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stop_ = false;
};

}  // namespace engine
