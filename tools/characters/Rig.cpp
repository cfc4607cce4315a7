/*
 * Holds the skeleton's bind pose and turns a pose of named angles into the matrices that move it.
 * Solve makes one rotation per joint from the channels, WorldMatrices chains them from the hips
 * outwards, and SkinMatrices takes the bind position out so that vertices can be moved directly.
 * They share the table behind Joints(), in which a parent must come before its children. Bones
 * rest without rotation, so bend axes are worked out from bind positions in model axes.
 */
#include "tools/characters/Rig.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace characters {

namespace {

// Arms leave the shoulder this far out from hanging straight down.
constexpr float kBindArmDegrees = 42.0f;

// Shoulder, elbow and wrist are taken from this one line, so the bind arm is straight and one
// direction serves the upper arm, forearm and hand. The left elbow, 0.27 along, lies at about x =
// 0.366, y = 1.174.
glm::vec3 ArmPoint(int side, float along) {
    const float a = glm::radians(kBindArmDegrees);
    const glm::vec3 shoulder(0.185f * SideSign(side), 1.375f, -0.015f);
    return shoulder + along * glm::vec3(std::sin(a) * SideSign(side), -std::cos(a), 0.0f);
}

// Each joint names a parent with a lower index, which WorldMatrices depends on. Sided() adds four
// for the right side, so each arm and leg must stay a block of four joints in the enum.
std::array<JointDef, kJointCount> MakeJoints() {
    std::array<JointDef, kJointCount> j{};
    j[kHips] = {"Hips", -1, {0.0f, 0.92f, 0.0f}};
    j[kSpine] = {"Spine", kHips, {0.0f, 1.01f, -0.005f}};
    j[kSpine1] = {"Spine1", kSpine, {0.0f, 1.11f, -0.01f}};
    j[kChest] = {"Chest", kSpine1, {0.0f, 1.22f, -0.01f}};
    j[kNeck] = {"Neck", kChest, {0.0f, 1.43f, -0.015f}};
    j[kHead] = {"Head", kNeck, {0.0f, 1.51f, 0.0f}};
    const char* armNames[2][4] = {{"LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand"},
                                  {"RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand"}};
    const char* legNames[2][4] = {{"LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "LeftToe"},
                                  {"RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToe"}};
    for (int side = 0; side < 2; ++side) {
        const float s = SideSign(side);
        j[Sided(kLeftShoulder, side)] = {armNames[side][0], kChest, {0.035f * s, 1.37f, -0.01f}};
        j[Sided(kLeftUpperArm, side)] = {armNames[side][1], Sided(kLeftShoulder, side),
                                         ArmPoint(side, 0.0f)};
        j[Sided(kLeftLowerArm, side)] = {armNames[side][2], Sided(kLeftUpperArm, side),
                                         ArmPoint(side, 0.27f)};
        j[Sided(kLeftHand, side)] = {armNames[side][3], Sided(kLeftLowerArm, side),
                                     ArmPoint(side, 0.51f)};
        j[Sided(kLeftUpperLeg, side)] = {legNames[side][0], kHips, {0.095f * s, 0.87f, 0.0f}};
        j[Sided(kLeftLowerLeg, side)] = {
            legNames[side][1], Sided(kLeftUpperLeg, side), {0.105f * s, 0.48f, 0.012f}};
        j[Sided(kLeftFoot, side)] = {
            legNames[side][2], Sided(kLeftLowerLeg, side), {0.115f * s, 0.10f, -0.005f}};
        j[Sided(kLeftToe, side)] = {
            legNames[side][3], Sided(kLeftFoot, side), {0.12f * s, 0.03f, 0.15f}};
    }
    return j;
}

// The axis may have any length but not zero, since normalising a zero vector gives no usable
// direction.
glm::quat Axis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The rotation that turns unit vector a onto unit vector b by the shortest way.
glm::quat Between(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 c = glm::cross(a, b);
    const float d = glm::dot(a, b);
    // A cosine of 1 + d with the cross product is the rotation by half the angle once normalised:
    // at 90 degrees it is (1, c) / sqrt(2). Exactly opposite vectors give a zero quaternion, so
    // they must not be passed.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::vec3 BoneDirection(int joint, int child) {
    return glm::normalize(Joints()[child].bind - Joints()[joint].bind);
}

// Pitch forward, turn left, lean left, for joints along the spine.
glm::quat Trunk(float fwd, float turn, float side) {
    // Quaternion products act from right to left: lean first, then pitch, then turn. The lean is
    // negated because a positive turn about +Z would tip the top towards the character's right.
    return Axis(turn, {0, 1, 0}) * Axis(fwd, {1, 0, 0}) * Axis(-side, {0, 0, 1});
}

// Thigh or upper arm: the bind direction is first swung to hanging straight down, then turned,
// raised sideways and then swung forward.
glm::quat Swing(int joint, int child, float sign, float pitch, float abd, float twist) {
    const glm::quat hang = Between(BoneDirection(joint, child), {0, -1, 0});
    // Sideways raise and twist take the side's sign to mirror them, while forward swing is the
    // same on both sides. For an arm, an abduction of 42 with no pitch or twist undoes hang
    // exactly and gives no rotation.
    return Axis(-pitch, {1, 0, 0}) * Axis(sign * abd, {0, 0, 1}) * Axis(sign * twist, {0, 1, 0}) *
           hang;
}

// Bends a bone so that its far end moves towards `towards` (given in the bind frame).
glm::quat Bend(int joint, int child, float degrees, const glm::vec3& towards) {
    // The cross product gives an axis square to both directions, so a positive angle moves the
    // bone's end towards the target. The target must not be parallel to the bone, or the axis
    // vanishes.
    return Axis(degrees, glm::cross(BoneDirection(joint, child), towards));
}

}  // namespace

const std::array<JointDef, kJointCount>& Joints() {
    // Built on the first call and kept, so references to it stay valid. MakeJoints must not call
    // anything that uses Joints(), because it would re-enter this initialisation.
    static const std::array<JointDef, kJointCount> joints = MakeJoints();
    return joints;
}

glm::vec3 ArmDirection(int side) {
    return BoneDirection(Sided(kLeftUpperArm, side), Sided(kLeftLowerArm, side));
}

// Takes the sideways direction towards the body and removes the part that runs along the arm. For
// the right arm this gives about (0.74, -0.67, 0), inwards and down.
glm::vec3 Medial(int side) {
    const glm::vec3 d = ArmDirection(side);
    const glm::vec3 in(-SideSign(side), 0.0f, 0.0f);
    return glm::normalize(in - glm::dot(in, d) * d);
}

glm::vec3 GripCentre(int side) {
    return Joints()[Sided(kLeftHand, side)].bind +
           kHandScale * (0.085f * ArmDirection(side) + 0.022f * Medial(side));
}

Pose::Pose() {
    // Abduction counts from a hanging arm, so a zero here would drop the arms instead of leaving
    // them in the bind pose.
    Both(kArmAbd, kBindArmDegrees);
}

LocalPose Solve(const Pose& p) {
    LocalPose out;
    // The constructor takes w first, so this is no rotation.
    out.rotation.fill(glm::quat(1, 0, 0, 0));
    out.hipsTranslation = Joints()[kHips].bind + glm::vec3(p[kMoveX], p[kMoveY], p[kMoveZ]);
    out.rotation[kHips] = Trunk(p[kHipsFwd], p[kHipsTurn], p[kHipsSide]);
    out.rotation[kSpine] = Trunk(p[kSpineFwd], p[kSpineTurn], p[kSpineSide]);
    out.rotation[kSpine1] = Trunk(p[kSpine1Fwd], p[kSpine1Turn], p[kSpine1Side]);
    out.rotation[kChest] = Trunk(p[kChestFwd], p[kChestTurn], p[kChestSide]);
    out.rotation[kNeck] = Trunk(p[kNeckFwd], p[kNeckTurn], p[kNeckSide]);
    out.rotation[kHead] = Trunk(p[kHeadFwd], p[kHeadTurn], p[kHeadSide]);
    const glm::vec3 front(0, 0, 1), up(0, 1, 0);
    for (int side = 0; side < 2; ++side) {
        const float s = SideSign(side);
        const int shoulder = Sided(kLeftShoulder, side), upper = Sided(kLeftUpperArm, side);
        const int lower = Sided(kLeftLowerArm, side), hand = Sided(kLeftHand, side);
        out.rotation[shoulder] =
            Axis(s * p.S(side, kShrug), {0, 0, 1}) * Axis(-s * p.S(side, kProtract), {0, 1, 0});
        out.rotation[upper] =
            Swing(upper, lower, s, p.S(side, kArmPitch), p.S(side, kArmAbd), p.S(side, kArmTwist));
        // The forearm twists about its own length before the elbow bends, so twisting does not
        // change the plane of the bend.
        out.rotation[lower] = Bend(lower, hand, p.S(side, kElbow), front) *
                              Axis(s * p.S(side, kForearmTwist), ArmDirection(side));
        // The hand has no child joint to give its direction, so it borrows the forearm's, which
        // the straight bind arm makes equal. The sideways bend acts first, then the flex.
        out.rotation[hand] = Bend(lower, hand, p.S(side, kWristFlex), Medial(side)) *
                             Bend(lower, hand, p.S(side, kWristDev), front);

        const int thigh = Sided(kLeftUpperLeg, side), shin = Sided(kLeftLowerLeg, side);
        const int foot = Sided(kLeftFoot, side), toe = Sided(kLeftToe, side);
        out.rotation[thigh] =
            Swing(thigh, shin, s, p.S(side, kLegPitch), p.S(side, kLegAbd), p.S(side, kLegTwist));
        out.rotation[shin] = Bend(shin, foot, p.S(side, kKnee), -front);
        out.rotation[foot] = Bend(foot, toe, p.S(side, kAnkle), up);
        // The toe has no child either; a turn about -X lifts its front end.
        out.rotation[toe] = Axis(p.S(side, kToe), {-1, 0, 0});
    }
    return out;
}

std::array<glm::mat4, kJointCount> WorldMatrices(const LocalPose& pose) {
    std::array<glm::mat4, kJointCount> world{};
    // One pass is enough because a parent's matrix is finished before its children read it.
    for (int j = 0; j < kJointCount; ++j) {
        const JointDef& def = Joints()[j];
        // The root's offset comes from the pose; the other joints keep their bind distance from
        // the parent, so bones do not change length.
        const glm::vec3 offset =
            def.parent < 0 ? pose.hipsTranslation : def.bind - Joints()[def.parent].bind;
        const glm::mat4 local =
            glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(pose.rotation[j]);
        world[j] = def.parent < 0 ? local : world[def.parent] * local;
    }
    return world;
}

// Bind rotations are identity, so the inverse bind matrix is just a move by minus the bind
// position. A vertex is taken into the joint's frame, then out to where the pose puts that joint;
// a joint still in its bind place gives the identity.
std::array<glm::mat4, kJointCount> SkinMatrices(const LocalPose& pose) {
    std::array<glm::mat4, kJointCount> skin = WorldMatrices(pose);
    for (int j = 0; j < kJointCount; ++j)
        skin[j] = skin[j] * glm::translate(glm::mat4(1.0f), -Joints()[j].bind);
    return skin;
}

}  // namespace characters
