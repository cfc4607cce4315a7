#pragma once

// Writes the models as .glb files that share one skeleton by joint names.

#include <string>
#include <vector>

#include "tools/characters/Clips.h"
#include "tools/characters/Mesh.h"

namespace characters {

// character.glb: the skeleton, "Body" and "Face" on one skin, the helper node "KegSocket" under
// the right hand, and every clip.
bool WriteCharacter(const std::string& path, const MeshData& body, const MeshData& face,
                    const std::vector<Clip>& clips);
// A costume or a dumbbell: a copy of the skeleton and one skinned mesh named after the file.
bool WriteSkinnedPart(const std::string& path, const std::string& name, const MeshData& mesh);
// A keg: one plain mesh.
bool WriteProp(const std::string& path, const std::string& name, const MeshData& mesh);

}  // namespace characters
