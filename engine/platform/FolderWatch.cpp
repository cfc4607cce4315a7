#include "engine/platform/FolderWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <system_error>

namespace engine {

FolderWatch::FolderWatch(std::filesystem::path root) : root_(std::move(root)) {
    Rescan();
}

FolderWatch::Stamp FolderWatch::StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
            static_cast<long long>(st.st_size), static_cast<unsigned long long>(st.st_ino), true};
}

namespace {

bool Unread(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.empty() || name.front() == '.' || name.back() == '~' ||
           (name.size() > 1 && name.front() == '#' && name.back() == '#');
}

}  // namespace

bool FolderWatch::Changed() {
    const bool moved = std::any_of(entries_.begin(), entries_.end(),
                                   [](const Entry& e) { return !(StampOf(e.path) == e.stamp); });
    if (!moved) return false;
    // A folder's time also moves for an entry left out: only the files tell.
    const std::vector<Entry> before = std::move(entries_);
    Rescan();
    auto files = [](const std::vector<Entry>& entries) {
        std::vector<Entry> out;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(out),
                     [](const Entry& e) { return !e.folder; });
        return out;
    };
    return files(before) != files(entries_);
}

void FolderWatch::Rescan() {
    entries_.clear();
    // The root itself: its time tells of entries added at the top.
    entries_.push_back({root_.string(), StampOf(root_.string()), true});
    std::error_code ec;
    // A root that is a link (the build tree's content folder) is followed;
    // links below it are watched as the files they point at.
    for (std::filesystem::recursive_directory_iterator it(root_, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (Unread(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        std::string path = it->path().string();
        entries_.push_back({path, StampOf(path), it->is_directory(ec)});
    }
    // Listing order is the file system's: sorted, two scans of the same
    // folder compare equal.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.path < b.path; });
}

}  // namespace engine
