#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/prefs/PlayerPrefs.h"

// A fresh, empty directory under the system temp directory for one test's
// preference store. The store is closed and the directory removed on exit.
class PrefsTestDir {
public:
    PrefsTestDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "idletrainer-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~PrefsTestDir() {
        engine::PlayerPrefs::Close();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    PrefsTestDir(const PrefsTestDir&) = delete;
    PrefsTestDir& operator=(const PrefsTestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
