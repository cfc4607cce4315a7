#pragma once

#include <string>

namespace characters {

// Loads every model the game expects from `dir` with TinyGLTF and checks what the game relies
// on: the joint names, the blend-shape counts, one skinned mesh per costume and dumbbell, what
// each is bound to, and the clips. Prints each fault; true when there is none.
bool VerifyFolder(const std::string& dir);

}  // namespace characters
