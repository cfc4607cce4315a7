#pragma once

// Writes the models as .glb files that share one skeleton by joint names.

#include <string>
#include <vector>

#include "tools/characters/Clips.h"
#include "tools/characters/Mesh.h"

namespace characters {

// One model at each detail level, full first.
using Levels = std::vector<const MeshData*>;

// The longest side of a mesh's box, in metres.
float LargestSide(const MeshData& mesh);

// Each file's meshes carry their coarser levels (glTF's MSFT_lod). A level is drawn down to a
// screen coverage that grows with the model's size against the whole figure's (`figure`, its
// longest side), so the parts of a character change level together.
//
// character.glb: the skeleton, "Body" and "Face" on one skin, the helper node "KegSocket" under
// the right hand, and every clip.
bool WriteCharacter(const std::string& path, const Levels& body, const Levels& face, float figure,
                    const std::vector<Clip>& clips);
// A costume or a dumbbell: a copy of the skeleton and one skinned mesh named after the file.
bool WriteSkinnedPart(const std::string& path, const std::string& name, const Levels& mesh,
                      float figure);
// A keg: one plain mesh.
bool WriteProp(const std::string& path, const std::string& name, const Levels& mesh, float figure);

}  // namespace characters
