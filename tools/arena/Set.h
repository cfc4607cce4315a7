#pragma once

#include <string>

namespace arena {

// Builds the arena set and saves it as binary glTF.
bool WriteArena(const std::string& path);

}  // namespace arena
