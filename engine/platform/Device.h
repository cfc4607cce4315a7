#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Device {
public:
    // An anonymous id for this install: random, made at the first launch
    // and kept in the preference store, so it stays the same from run to
    // run. It is never derived from the machine or the player. Main thread.
    static std::string UniqueIdentifier();

    // The folder that holds the running program (empty if the platform
    // cannot say), so that its data can be found wherever it was installed.
    static std::filesystem::path ExecutableFolder();
};

}  // namespace engine
