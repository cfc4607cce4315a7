#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Writes every input a run applies (presses and releases of the primary
// pointer from the window or a script, the desktop keys the game reads, the
// network going and coming back) as
// an input script with game times, so that `--script FILE` with the same seed
// plays the run again. A press on a button that a path names uniquely is
// written as `click PATH` (or `hold PATH SECONDS`), which reads well and
// survives a layout change; any other press as `tap X Y` in the reference
// space. Pointer moves are not written: the game reads presses and releases
// only. Main thread.
class InputRecorder {
public:
    // Starts writing `file` with `header` as its first comment line; false
    // when the file cannot be written.
    static bool Start(const std::filesystem::path& file, const std::string& header);
    // Writes a press still held as a hold up to now, and closes the file;
    // false when a line could not be written.
    static bool Stop();
};

}  // namespace engine
