#include "engine/platform/FolderWatch.h"

#include <sys/stat.h>

#include <algorithm>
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

bool FolderWatch::Changed() {
    const bool changed = std::any_of(entries_.begin(), entries_.end(),
                                     [](const Entry& e) { return !(StampOf(e.path) == e.stamp); });
    if (changed) Rescan();
    return changed;
}

void FolderWatch::Rescan() {
    entries_.clear();
    // The root itself: its time tells of entries added at the top.
    entries_.push_back({root_.string(), StampOf(root_.string())});
    std::error_code ec;
    // A root that is a link (the build tree's content folder) is followed;
    // links below it are watched as the files they point at.
    for (std::filesystem::recursive_directory_iterator it(root_, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string path = it->path().string();
        entries_.push_back({path, StampOf(path)});
    }
}

}  // namespace engine
