#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Tells whether any file under a folder changed since the last look: a file
// written, added, removed or renamed. It keeps the modification time, size
// and identity of every file and folder below the root; a look stats each of
// them and, when all are as they were, allocates nothing. A folder's own
// time changes when an entry is added to it or taken out, so a new file is
// seen without listing the folder every time. Names no game reads are left
// out: hidden ones (".name", an editor's swap file, a ".git") and editors'
// backups and locks ("name~", "#name#"), so an open editor is no change.
class FolderWatch {
public:
    explicit FolderWatch(std::filesystem::path root);

    // True when something changed since the last look (or the watch was
    // made); the watch then takes the folder as it is now.
    bool Changed();
    // Takes the folder as it is now, without telling.
    void Rescan();

    std::size_t watchedCount() const { return entries_.size(); }

private:
    struct Stamp {
        long long seconds = 0;
        long long nanoseconds = 0;
        long long size = 0;
        unsigned long long inode = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::string path;
        Stamp stamp;
        bool folder = false;
        bool operator==(const Entry&) const = default;
    };
    static Stamp StampOf(const std::string& path);

    std::filesystem::path root_;
    std::vector<Entry> entries_;
};

}  // namespace engine
