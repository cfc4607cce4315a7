#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/ads_settings.h"
#include "tests/prefs_test_dir.h"

// Runs the real executable headless on a save store of the test's own, with
// an optional input script, and keeps what it logged. Its ad network serves
// nothing, so no ad covers what a script touches.
class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override { ServeNoAds(dir.path()); }
    int Run(const std::string& args, const std::string& script = "") {
        std::string command = std::string(IDLETRAINER_EXE) + " --headless --log --data-dir " +
                              dir.path().string() + " " + args;
        if (!script.empty()) {
            std::ofstream(dir.path() / "input.txt") << script;
            command += " --script " + (dir.path() / "input.txt").string();
        }
        command += " >" + (dir.path() / "log.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir.path() / "log.txt");
        log.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reads or writes the run's store between runs.
    template <class F>
    void Store(F f) {
        ASSERT_TRUE(engine::PlayerPrefs::Open(dir.path()));
        f();
        engine::PlayerPrefs::Close();
    }
    static std::size_t Count(const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + 1))
            ++n;
        return n;
    }

    PrefsTestDir dir;
    std::string log;
};
