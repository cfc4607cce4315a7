#pragma once

#include <string>

#include "tools/characters/Model.h"

namespace characters {

// Draws contact sheets into `dir`: bodies.png (thin, neutral, strong, front and side),
// costumes.png, props.png and clips.png (every clip at six moments).
bool DrawPreviews(const Models& models, const std::string& dir);

}  // namespace characters
