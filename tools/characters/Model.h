#pragma once

// The models the tool writes, and the body surfaces that the costumes are fitted to.

#include <string>
#include <vector>

#include "tools/characters/Clips.h"
#include "tools/characters/Mesh.h"

namespace characters {

// Names of the body's blend shapes, in the order the game drives them.
const std::vector<std::string>& BodyTargetNames();
// Names of the trousers' blend shapes.
const std::vector<std::string>& TrouserTargetNames();

// Each model is built at a detail level (see kDetailLevels), 0 for the full one.
MeshData BuildBody(int detail);  // "Body": torso, neck, arms, hands, legs, shoes; six targets
MeshData BuildFace(int detail);  // "Face": head, ears, eyes, brows, nose, mouth; no targets

// Body surfaces, shared with the costumes so that clothes follow the blend shapes exactly.
// `lift` pushes the surface outwards by that many metres.
//
// Torso: t = 0 at the crotch to t = 1 at the top of the shoulders; u = 0 at the front, 0.25 at
// the left side. TorsoHeight(t) gives the height of a ring on the neutral body.
glm::vec3 TorsoPoint(float t, float u, const Shape& shape, float lift);
float TorsoHeight(float t, const Shape& shape = Shape{});
float TorsoT(float height, const Shape& shape = Shape{});  // inverse of TorsoHeight
Skin TorsoSkin(const glm::vec3& neutralPoint);
// The torso's outline at a height: half width, front and back depth (from the centre line).
struct TorsoSection {
    float width, front, back, centreZ;
};
TorsoSection TorsoAt(float height, const Shape& shape);

// Leg: s is the distance from the hip joint along the leg (0 .. LegLength() at the ankle,
// negative up into the hips); u = 0 at the front, turning towards the right of the leg's own
// frame (the inside of the left leg, the outside of the right one).
float LegLength();
float LegTopS(const Shape& shape);
glm::vec3 LegPoint(int side, float s, float u, const Shape& shape, float lift);
float LegRadius(float s, const Shape& shape);  // mean radius, for loose clothes
Skin LegSkin(int side, float s);
// u of the outer side of the leg.
float LegOuterU(int side);

// Head: t = 0 under the chin to 1 at the crown; u = 0 at the nose, 0.25 at the left ear.
glm::vec3 HeadPoint(float t, float u, float lift = 0.0f);
glm::vec3 HeadNormal(float t, float u);

struct Costume {
    std::string id;
    MeshData mesh;
};
// hair_short, hair_mohawk, hair_ponytail, hair_buzz, hair_braids
std::vector<Costume> BuildHair(int detail);
// trouser_shorts, _sweatpants, _kilt, _tights, _overalls
std::vector<Costume> BuildTrousers(int detail);

constexpr int kDumbbellSteps = 10;
constexpr int kKegCount = 5;
MeshData BuildDumbbell(int step, int detail);  // 1 .. kDumbbellSteps, held in the right hand
MeshData BuildKeg(int index, int detail);      // 0 .. kKegCount - 1, centred on the origin, on end

// Every model at one detail level.
struct ModelSet {
    MeshData body, face;
    std::vector<Costume> costumes;    // hair first, then trousers
    std::vector<MeshData> dumbbells;  // step 1 first
    std::vector<MeshData> kegs;
};
ModelSet BuildModelSet(int detail);

// Everything the tool writes: the models at each detail level, full first, and the clips.
struct Models {
    std::vector<ModelSet> levels;
    std::vector<Clip> clips;
};
Models BuildModels();

}  // namespace characters
