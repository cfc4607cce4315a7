#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "glm/vec2.hpp"

namespace engine {

// Script points are in the 1080x1920 reference space whatever the screen,
// so a script, a recording or a bot plays the same on any window.
inline constexpr glm::vec2 kScriptSpace{1080.0f, 1920.0f};
// Between that space and the screen's pixels (Input::screenSize).
glm::vec2 ScriptToScreen(glm::vec2 point);
glm::vec2 ScreenToScript(glm::vec2 point);

// One timed input of a headless run. Times are game seconds; tap points are in
// the 1080x1920 reference space.
struct ScriptCommand {
    enum class Kind { Tap, Click, Hold, Offline, Online, Key };
    double time;
    Kind kind;
    float x = 0, y = 0;   // Tap
    std::string path;     // Click, Hold: hierarchy path or a unique trailing part of one
    double duration = 0;  // Hold: seconds between pointer down and up
    Input::Key key{};     // Key: pressed for one frame
    int line;             // 1-based line in the script, for later error messages
};

struct InputScriptParse {
    std::vector<ScriptCommand> commands;  // stably sorted by time
    std::string error;                    // empty when the whole script parsed
    bool ok() const { return error.empty(); }
};

// Grammar, one command a line ('#' lines and blank lines are skipped):
//   TIME tap X Y | TIME click PATH | TIME hold PATH SECONDS | TIME offline | TIME online
//   | TIME key NAME (a desktop key the game reads: F3, F5)
// Numbers are read the same way under every locale. The first bad line makes
// the whole parse fail with "script line N: ..." and no commands, so a typo
// never turns into a run that silently skips an input. With `runSeconds`
// above 0 (a run that quits then), an input due after it, the release of a
// hold included, is such a bad line too.
InputScriptParse ParseInputScript(std::string_view text, double runSeconds = 0.0);
InputScriptParse LoadInputScript(const std::filesystem::path& file, double runSeconds = 0.0);

// Hands out the commands of a script as game time reaches them, each once.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(std::vector<ScriptCommand> commands);

    // Every not yet taken command with time <= gameTime, in script order.
    std::vector<ScriptCommand> TakeDue(double gameTime);
    bool Finished() const { return next_ == commands_.size(); }

private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
};

}  // namespace engine
