#pragma once

// A small software renderer for looking the models over: posed, skinned and shaped exactly as
// the files describe them, drawn into contact sheets.

#include <string>
#include <vector>

#include "tools/characters/Mesh.h"
#include "tools/characters/Rig.h"

namespace characters {

struct Drawable {
    const MeshData* mesh;
    std::vector<float> weights;  // blend-shape weights, 0..1
    bool skinned = true;
    glm::mat4 placement{1.0f};  // for meshes that are not skinned
};

struct View {
    float yawDegrees = 0.0f;  // 0 looks at the character's front
    float pitchDegrees = 6.0f;
    glm::vec3 target{0.0f, 0.95f, 0.0f};
    float distance = 4.6f;
    float fovDegrees = 28.0f;
};

class Sheet {
public:
    Sheet(int columns, int rows, int tileWidth, int tileHeight);
    void Draw(int column, int row, const std::vector<Drawable>& items, const LocalPose& pose,
              const View& view);
    void Label(int column, int row, const std::string& text);
    bool Save(const std::string& path) const;

private:
    int columns_, rows_, tileW_, tileH_;
    std::vector<glm::vec3> rgb_;  // linear
    std::vector<float> depth_;
};

}  // namespace characters
