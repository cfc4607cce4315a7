#pragma once

// The trainee's skeleton and the pose description the clips are written in.
//
// Every joint rests with an identity rotation, so its frame is the model frame (+Y up, +Z the
// way the character faces, +X its left) and a pose is a rotation away from the bind pose. The
// bind pose has the arms in a relaxed A (about 42 degrees out from hanging) and the legs
// straight.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace characters {

enum Joint : int {
    kHips,
    kSpine,
    kSpine1,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kLeftUpperArm,
    kLeftLowerArm,
    kLeftHand,
    kRightShoulder,
    kRightUpperArm,
    kRightLowerArm,
    kRightHand,
    kLeftUpperLeg,
    kLeftLowerLeg,
    kLeftFoot,
    kLeftToe,
    kRightUpperLeg,
    kRightLowerLeg,
    kRightFoot,
    kRightToe,
    kJointCount
};

struct JointDef {
    const char* name;
    int parent;      // -1 for the root joint
    glm::vec3 bind;  // model-space position in the bind pose
};

const std::array<JointDef, kJointCount>& Joints();

// Left is side 0, right is side 1; mirrored values use Side(side) = +1 / -1.
inline float SideSign(int side) {
    return side == 0 ? 1.0f : -1.0f;
}
// The same joint on the given side: Sided(kLeftHand, 1) is kRightHand (arms and legs alike).
inline int Sided(int leftJoint, int side) {
    return leftJoint + side * 4;
}

// Directions of the bind pose used by the modelling code.
glm::vec3 ArmDirection(int side);  // shoulder to wrist
glm::vec3 Medial(int side);        // across the hand, towards the body, square to the arm
// Hands are drawn this much bigger than life, cartoon style.
constexpr float kHandScale = 1.25f;
// Where a fist holds a handle, and the handle's direction (the hand's grip axis).
glm::vec3 GripCentre(int side);
inline glm::vec3 GripAxis() {
    return {0.0f, 0.0f, 1.0f};
}

// A pose: named angles in degrees (and a hips offset in metres). Values that are mirrored per
// side mean the same thing on both sides: a positive arm abduction lifts either arm away from
// the body.
enum Channel : int {
    kMoveX,
    kMoveY,
    kMoveZ,
    kHipsFwd,  // forward pitch, turn to the left, lean to the left; the same three for the spine
    kHipsTurn,
    kHipsSide,
    kSpineFwd,
    kSpineTurn,
    kSpineSide,
    kSpine1Fwd,
    kSpine1Turn,
    kSpine1Side,
    kChestFwd,
    kChestTurn,
    kChestSide,
    kNeckFwd,
    kNeckTurn,
    kNeckSide,
    kHeadFwd,
    kHeadTurn,
    kHeadSide,
    kCentralChannels
};

enum SideChannel : int {
    kShrug,
    kProtract,
    kArmAbd,    // sideways raise; 0 hangs straight down, 42 is the bind pose
    kArmPitch,  // then a swing forward (about the model's x axis)
    kArmTwist,  // outward turn of the upper arm
    kElbow,     // bend, forearm towards the front
    kForearmTwist,
    kWristFlex,  // bend towards the palm
    kWristDev,   // bend towards the thumb
    kLegAbd,     // sideways raise of the thigh
    kLegPitch,   // then a swing forward
    kLegTwist,
    kKnee,   // bend, shin towards the back
    kAnkle,  // toes up
    kToe,    // toes up
    kSideChannels
};

constexpr int kChannelCount = kCentralChannels + 2 * kSideChannels;

struct Pose {
    std::array<float, kChannelCount> v{};

    Pose();  // arms in the bind A, everything else at rest
    float& operator[](Channel c) { return v[c]; }
    float operator[](Channel c) const { return v[c]; }
    float& S(int side, SideChannel c) { return v[kCentralChannels + side * kSideChannels + c]; }
    float S(int side, SideChannel c) const {
        return v[kCentralChannels + side * kSideChannels + c];
    }
    Pose& Both(SideChannel c, float value) {
        S(0, c) = value;
        S(1, c) = value;
        return *this;
    }
};

// Local transforms of every joint for a pose (rotation relative to the parent, and the hips'
// translation; every other joint keeps its bind offset).
struct LocalPose {
    std::array<glm::quat, kJointCount> rotation;
    glm::vec3 hipsTranslation;
};
LocalPose Solve(const Pose& pose);

// Model-space matrices of every joint, and the skinning matrices (model * inverse bind).
std::array<glm::mat4, kJointCount> WorldMatrices(const LocalPose& pose);
std::array<glm::mat4, kJointCount> SkinMatrices(const LocalPose& pose);

}  // namespace characters
