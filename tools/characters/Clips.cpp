// The clips, written as key poses. Feet are kept planted and hands put on their targets by two
// small solvers, so the poses read as weight and contact rather than as floating limbs.

#include "tools/characters/Clips.h"

#include <algorithm>
#include <cmath>

#include "tools/characters/Mesh.h"

namespace characters {

namespace {

// Builds each clip as a short list of solved key poses, with channel angles in degrees and
// positions in model space. A clip function starts from Stand, sets the body channels, replants
// the feet if the hips moved, then places the hands, because each solver works from the pose as it
// stands when called. The solvers turn the pose into world matrices through World, measure the
// remaining error and write the result back into the pose's channels. Contact is solved only at
// the keys; between them PoseAt blends the channels without solving again. KegHold also fixes the
// keg's place in the right hand, which KegThrow and the exported socket both depend on.
constexpr int kL = 0, kR = 1;
constexpr float kDeg = 57.2957795f;

// Column 3 of a glm matrix holds the translation, which is the joint's origin in model space.
glm::vec3 Position(const std::array<glm::mat4, kJointCount>& world, int joint) {
    return glm::vec3(world[joint][3]);
}

// Runs the whole skeleton for one pose. The solvers call it after every change they want to
// measure, so it dominates the cost of building the clips.
std::array<glm::mat4, kJointCount> World(const Pose& p) {
    return WorldMatrices(Solve(p));
}

// Lengths come from the bind pose, so a change to the joint table reaches the solvers without
// edits here.
float BoneLength(int joint, int child) {
    return glm::distance(Joints()[joint].bind, Joints()[child].bind);
}

// Bends the legs so that each ankle lands on its bind position raised by `lift…`, with the foot
// flat, or rolled onto the toes by `heel…` degrees. Solves in the side view, then corrects for
// what that leaves out.
void PlantFeet(Pose& p, float liftLeft = 0.0f, float liftRight = 0.0f, float heelLeft = 0.0f,
               float heelRight = 0.0f) {
    // The body must be in its final place first: hip height, shift, pitch and kLegAbd are read
    // here and not changed. Leg pitch, knee and toe are overwritten, so a hand-set value for them
    // has to come after this call.
    for (int side = 0; side < 2; ++side) {
        const int thigh = Sided(kLeftUpperLeg, side), shin = Sided(kLeftLowerLeg, side);
        const int foot = Sided(kLeftFoot, side), toe = Sided(kLeftToe, side);
        const float l1 = BoneLength(thigh, shin), l2 = BoneLength(shin, foot);
        const glm::vec3 goal =
            Joints()[foot].bind + glm::vec3(0.0f, side == 0 ? liftLeft : liftRight, 0.0f);
        // `aim` is the point the flat two-bone solution is asked for, while `goal` is where the
        // ankle should end up. They part when spread legs or a tilted pelvis take the leg out of
        // the side view.
        glm::vec3 aim = goal;
        for (int pass = 0; pass < 6; ++pass) {
            const auto world = World(p);
            const glm::vec3 hip = Position(world, thigh);
            const float vy = aim.y - hip.y, vz = aim.z - hip.z;
            // The lower limit keeps the division by `d` below away from zero. The upper one stops
            // just short of a straight leg, so a goal out of reach gives an almost straight leg
            // instead of an invalid triangle.
            const float d = std::clamp(std::sqrt(vy * vy + vz * vz), 0.05f, l1 + l2 - 1e-4f);
            // Law of cosines, taken from a straight leg as zero. With both bones 1 long and d =
            // 1.414, the inner angle is 90 degrees and the knee bends by 90; at d = 2 it would be
            // 0.
            const float knee =
                3.14159265f -
                std::acos(std::clamp((l1 * l1 + l2 * l2 - d * d) / (2 * l1 * l2), -1.0f, 1.0f));
            // The angle of the hip-to-ankle line from straight down, positive when the ankle is in
            // front of the hip.
            const float lean = std::atan2(vz, -vy);
            // The angle at the hip between the thigh and that line. In the same example it is 45
            // degrees, and adding it to the lean pushes the knee forward.
            const float open =
                std::acos(std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f));
            // Leg pitch is counted from the pelvis, so the pelvis's own forward tilt is added
            // back. A lean of 10, an opening of 20 and hips tilted by 24 give 54.
            p.S(side, kLegPitch) = (lean + open) * kDeg + p[kHipsFwd];
            p.S(side, kKnee) = knee * kDeg;
            // Moves the aim by what the ankle still misses. If it landed 0.01 too low, the next
            // pass aims 0.01 higher. Only y and z of the aim are read, so sideways placement stays
            // with the hips and kLegAbd.
            aim += goal - Position(World(p), foot);
        }
        // Flatten the foot: match its bind pitch, less the heel raise.
        const glm::vec3 rest = Joints()[toe].bind - Joints()[foot].bind;
        // The foot-to-toe slope in the bind pose is what counts as flat; it need not be zero, as
        // the ankle joint may sit higher than the toe joint.
        const float restPitch = std::atan2(rest.y, rest.z);
        for (int pass = 0; pass < 3; ++pass) {
            const auto world = World(p);
            const glm::vec3 d = Position(world, toe) - Position(world, foot);
            const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
            p.S(side, kAnkle) +=
                (restPitch - pitch) * kDeg - (side == 0 ? heelLeft : heelRight) / 3.0f;
        }
        p.S(side, kToe) = side == 0 ? heelLeft : heelRight;
    }
}

// Puts the wrist on `target` with the elbow towards `pole` (both in model space).
void ReachWrist(Pose& p, int side, const glm::vec3& target, const glm::vec3& pole) {
    // The torso and shrug must be set before this call, since the shoulder's place and turn are
    // read from the pose. Abduction, pitch, elbow and twist of this arm are all overwritten.
    const int shoulder = Sided(kLeftShoulder, side), upper = Sided(kLeftUpperArm, side);
    const int lower = Sided(kLeftLowerArm, side), hand = Sided(kLeftHand, side);
    const float l1 = BoneLength(upper, lower), l2 = BoneLength(lower, hand);
    const auto world = World(p);
    const glm::vec3 s = Position(world, upper);
    const glm::vec3 v = target - s;
    // Keeps the triangle solvable. A target beyond the arm's length leaves the arm almost straight
    // towards it, with no error reported; the lower limit also keeps `d` above zero when the two
    // bones are equally long.
    const float d = std::clamp(glm::length(v), std::abs(l1 - l2) + 1e-3f, l1 + l2 - 1e-4f);
    // The target must not coincide with the upper arm's joint, because a zero vector has no
    // direction to normalize.
    const glm::vec3 u = glm::normalize(v);
    const float flex = 3.14159265f - std::acos(std::clamp(
                                         (l1 * l1 + l2 * l2 - d * d) / (2 * l1 * l2), -1.0f, 1.0f));
    const float open =
        std::acos(std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f));
    // `pole` is a direction, not a point. Removing its part along `u` leaves the way the elbow
    // bulges: for u = (0, -1, 0) and pole = (1, -0.5, -0.3) that is (1, 0, -0.3).
    glm::vec3 side2 = pole - glm::dot(pole, u) * u;
    // A pole parallel to the reach leaves nothing to normalize, so the elbow then falls back to
    // pointing down.
    side2 = glm::length(side2) > 1e-5f ? glm::normalize(side2) : glm::vec3(0, -1, 0);
    const glm::vec3 d1 = std::cos(open) * u + std::sin(open) * side2;
    // For a pure rotation the transpose is the inverse, so this turns the upper arm's direction
    // into the shoulder's frame, where the arm angles are measured.
    const glm::vec3 local = glm::transpose(glm::mat3(world[shoulder])) * d1;
    const float sign = SideSign(side);
    // An arm hanging along -y gives 0 for both angles; one pointing straight out to its own side
    // gives an abduction of 90. `sign` makes outward positive on both sides.
    p.S(side, kArmAbd) = std::asin(std::clamp(sign * local.x, -1.0f, 1.0f)) * kDeg;
    p.S(side, kArmPitch) = std::atan2(local.z, -local.y) * kDeg;
    p.S(side, kElbow) = flex * kDeg;
    // The turn of the upper arm decides where the forearm points: search it.
    auto miss = [&](float twist) {
        p.S(side, kArmTwist) = twist;
        return glm::distance(Position(World(p), hand), target);
    };
    // Tries the full circle in steps of 4 degrees, 91 poses in all, so the refinement below starts
    // near the best twist rather than in a local dip.
    float best = 0.0f, bestMiss = 1e9f;
    for (float t = -180.0f; t <= 180.0f; t += 4.0f)
        if (const float m = miss(t); m < bestMiss) {
            bestMiss = m;
            best = t;
        }
    // Halves the step from 2 down to 0.0625 degrees. Both candidates of a step are taken around
    // the best twist from before that step, even if the first one improves it.
    for (float step = 2.0f; step > 0.05f; step *= 0.5f)
        for (float t : {best - step, best + step})
            if (const float m = miss(t); m < bestMiss) {
                bestMiss = m;
                best = t;
            }
    // `miss` leaves the last twist it tried in the pose, so the best one has to be written back.
    p.S(side, kArmTwist) = best;
}

// The wrist position that puts the fist's grip on `grip`, for the hand's current turn.
void ReachGrip(Pose& p, int side, const glm::vec3& grip, const glm::vec3& pole) {
    // The grip is off the wrist joint, and where it lies depends on the hand's turn, which in turn
    // depends on the arm solution. Hence the loop: reach, read the hand's turn, move the wrist
    // target, reach again. The first guess uses the bind orientation.
    const int hand = Sided(kLeftHand, side);
    const glm::vec3 offset = GripCentre(side) - Joints()[hand].bind;
    glm::vec3 wrist = grip - offset;
    for (int pass = 0; pass < 4; ++pass) {
        ReachWrist(p, side, wrist, pole);
        const auto world = World(p);
        wrist = grip - glm::mat3(world[hand]) * offset;
    }
    // The last pass only updated the target, so one more reach is needed to apply it.
    ReachWrist(p, side, wrist, pole);
}

// The grip's offset is known in the bind pose; the hand's world matrix carries it to where the
// posed fist is.
glm::vec3 Grip(const Pose& p, int side) {
    return glm::vec3(World(p)[Sided(kLeftHand, side)] *
                     glm::vec4(GripCentre(side) - Joints()[Sided(kLeftHand, side)].bind, 1.0f));
}

// A relaxed stance: arms a little out, knees soft.
Pose Stand(float drop = 0.01f) {
    // `drop` lowers the hips, and PlantFeet turns that into bent knees. A caller that moves or
    // tilts the hips afterwards has to plant the feet again.
    Pose p;
    p.Both(kArmAbd, 13.0f).Both(kArmPitch, 4.0f).Both(kElbow, 14.0f).Both(kArmTwist, -8.0f);
    p.Both(kLegAbd, 2.0f);
    p[kMoveY] = -drop;
    PlantFeet(p);
    return p;
}

// Fist on the hip, elbow out.
void HandOnHip(Pose& p, int side) {
    const float s = SideSign(side);
    const auto world = World(p);
    // The target is given in the pelvis's frame, so the fist follows a shifted or tilted hip; `s`
    // mirrors it to the chosen side.
    const glm::vec3 hip = glm::vec3(world[kHips] * glm::vec4(0.19f * s, 0.02f, -0.02f, 1.0f));
    ReachWrist(p, side, hip, {s, 0.1f, -0.4f});
    p.S(side, kWristFlex) = 10.0f;
}

// Works on its own copy and adds to the chest, spine and head angles already there, so it can be
// laid over a finished pose. `in` scales the breath from 0 (none) to 1 (full).
Pose Breathe(Pose p, float in) {
    p[kChestFwd] -= 3.0f * in;
    p[kSpine1Fwd] -= 1.0f * in;
    p.Both(kShrug, 3.0f * in);
    p[kHeadFwd] += 1.5f * in;
    return p;
}

// ---------------------------------------------------------------------------------------------

Clip Idle0() {
    // The hips sit 0.006 higher on the breath in. The way back needs no key: the loop runs from
    // 1.0 s to the first key again at 2.0 s.
    const Pose out = Stand(), in = Breathe(Stand(0.004f), 1.0f);
    return {"Idle0", 2.0f, true, {{0.0f, out, true}, {1.0f, in, true}}};
}

Clip Idle1() {
    // Weight on the left leg, looking about.
    auto shifted = [](float turn, float sway) {
        Pose p = Stand(0.015f);
        p[kMoveX] = 0.025f * sway;
        p[kHipsSide] = -3.0f * sway;
        p[kSpineSide] = 2.0f * sway;
        p[kChestSide] = 1.5f * sway;
        p[kHeadTurn] = turn;
        p[kNeckTurn] = turn * 0.4f;
        p[kHeadSide] = -turn * 0.15f;
        // Stand planted the feet before the hips were shifted and tilted, so the legs are solved a
        // second time.
        PlantFeet(p);
        return p;
    };
    return {"Idle1",
            2.4f,
            true,
            {{0.0f, shifted(0.0f, 1.0f), true},
             {0.7f, shifted(24.0f, 1.0f), true},
             {1.3f, Breathe(shifted(-18.0f, 0.6f), 1.0f), true},
             {1.9f, shifted(-4.0f, 0.9f), true}}};
}

Clip Sad() {
    auto slump = [](float amount, float shake) {
        Pose p = Stand(0.01f + 0.03f * amount);
        p[kSpineFwd] = 6.0f * amount;
        p[kChestFwd] = 10.0f * amount;
        p[kNeckFwd] = 12.0f * amount;
        p[kHeadFwd] = 18.0f * amount;
        p[kHeadTurn] = shake;
        p.Both(kShrug, -6.0f * amount).Both(kProtract, 8.0f * amount);
        p.Both(kArmAbd, 13.0f - 6.0f * amount).Both(kElbow, 14.0f - 8.0f * amount);
        PlantFeet(p);
        return p;
    };
    // Starts from a light slump and then lifts chest, head and shoulders for the intake of breath.
    // These channels lie above the hips, so the planted feet stay valid.
    Pose sigh = slump(0.3f, 0.0f);
    sigh.Both(kShrug, 8.0f);
    sigh[kChestFwd] = -4.0f;
    sigh[kHeadFwd] = -6.0f;
    return {"Sad",
            1.8f,
            false,
            {{0.0f, Stand(), true},
             {0.35f, sigh, true},
             {0.8f, slump(1.0f, 10.0f)},
             {1.1f, slump(1.0f, -10.0f)},
             {1.4f, slump(1.0f, 0.0f), true},
             {1.8f, Stand(), true}}};
}

Pose Arms(Pose p, float abd, float pitch, float elbow) {
    p.Both(kArmAbd, abd).Both(kArmPitch, pitch).Both(kElbow, elbow).Both(kArmTwist, 0.0f);
    return p;
}

Clip Happy() {
    // Crouch, jump with both arms up, land, and a double fist pump.
    Pose crouch = Arms(Stand(0.09f), 20.0f, -20.0f, 40.0f);
    crouch[kSpineFwd] = 8.0f;
    crouch[kHeadFwd] = -5.0f;
    PlantFeet(crouch);
    Pose air = Arms(Stand(0.0f), 150.0f, 10.0f, 20.0f);
    // The hips rise by 0.14 and the feet by 0.13, so the legs stay close to their standing length
    // in the air.
    air[kMoveY] = 0.14f;
    air[kChestFwd] = -8.0f;
    air[kHeadFwd] = -12.0f;
    PlantFeet(air, 0.13f, 0.13f);
    // Must follow PlantFeet, which would overwrite the knee. It gives up the exact foot position
    // for a loose bend while nothing touches the floor.
    air.Both(kKnee, 25.0f).Both(kAnkle, -25.0f);
    Pose land = Arms(Stand(0.07f), 70.0f, 30.0f, 110.0f);
    land[kSpineFwd] = 4.0f;
    PlantFeet(land);
    auto pump = [](float down) {
        Pose p = Arms(Stand(0.02f + 0.03f * down), 32.0f - 6.0f * down, 38.0f - 12.0f * down,
                      128.0f - 8.0f * down);
        p[kChestFwd] = -6.0f + 8.0f * down;
        p[kHeadFwd] = -10.0f + 8.0f * down;
        PlantFeet(p);
        return p;
    };
    return {"Happy",
            1.6f,
            false,
            {{0.0f, Stand(), true},
             {0.2f, crouch, true},
             {0.46f, air},
             {0.7f, land},
             {0.88f, pump(0.0f), true},
             {1.03f, pump(1.0f), true},
             {1.18f, pump(0.0f), true},
             {1.6f, Stand(), true}}};
}

// Hammer curl with the right arm, the left fist on the hip.
Clip ExArm0() {
    auto curl = [](float lift) {
        Pose p = Stand(0.015f);
        HandOnHip(p, kL);
        p.S(kR, kArmAbd) = 14.0f + 6.0f * lift;
        p.S(kR, kArmPitch) = 4.0f + 16.0f * lift;
        p.S(kR, kArmTwist) = -10.0f - 16.0f * lift;
        // The elbow goes from 8 degrees to 130 at full lift.
        p.S(kR, kElbow) = 8.0f + 122.0f * lift;
        p.S(kR, kWristFlex) = 6.0f * lift;
        p[kChestFwd] = -4.0f * lift;
        p[kSpineFwd] = -2.0f * lift;
        p[kChestTurn] = 4.0f * lift;
        p[kHeadFwd] = 6.0f * lift;
        p[kHeadTurn] = -12.0f * lift;
        p.S(kR, kShrug) = 3.0f * lift;
        return p;
    };
    return {"ExArm0",
            1.4f,
            true,
            {{0.0f, curl(0.0f), true}, {0.55f, curl(1.0f), true}, {0.72f, curl(0.97f), true}}};
}

// Front squat: the dumbbell racked on the right shoulder, the left arm out for balance.
Clip ExLeg0() {
    auto squat = [](float depth) {
        Pose p = Stand(0.01f);
        // Replaces the height Stand set; at depth 0 it is the same -0.01, and at full depth the
        // hips are 0.34 down.
        p[kMoveY] = -0.01f - 0.33f * depth;
        p[kMoveZ] = -0.12f * depth;
        p[kHipsFwd] = 24.0f * depth;
        // Spine and chest take back 16 of the hips' 24 degrees, which keeps the torso more upright
        // than the pelvis.
        p[kSpineFwd] = -6.0f * depth;
        p[kChestFwd] = -10.0f * depth;
        p[kHeadFwd] = -8.0f * depth;
        p.Both(kLegAbd, 2.0f + 12.0f * depth);
        // Comes after the hip and leg-spread channels, which it reads. The arm channels below do
        // not affect the legs and can follow.
        PlantFeet(p);
        p.S(kR, kArmAbd) = 38.0f;
        p.S(kR, kArmPitch) = 28.0f;
        p.S(kR, kArmTwist) = 20.0f;
        p.S(kR, kElbow) = 138.0f;
        p.S(kL, kArmAbd) = 12.0f;
        p.S(kL, kArmPitch) = 20.0f + 60.0f * depth;
        p.S(kL, kElbow) = 15.0f;
        return p;
    };
    // Down, a beat at the bottom, up to standing at 1.25 s (the income moment), a breath.
    return {"ExLeg0",
            1.6f,
            true,
            {{0.0f, squat(0.0f), true},
             {0.6f, squat(1.0f), true},
             {0.72f, squat(0.98f), true},
             {1.25f, squat(0.0f), true}}};
}

// One-arm overhead press with a little dip in the knees.
Clip ExBody0() {
    auto press = [](float up, float dip) {
        // The dip goes through Stand's drop, so the knees are already solved, and the changes
        // below are all above the hips.
        Pose p = Stand(0.015f + 0.05f * dip);
        HandOnHip(p, kL);
        p.S(kR, kArmAbd) = 62.0f + 100.0f * up;
        p.S(kR, kArmPitch) = 22.0f - 16.0f * up;
        p.S(kR, kArmTwist) = 10.0f;
        p.S(kR, kElbow) = 130.0f - 122.0f * up;
        p.S(kR, kShrug) = 8.0f * up;
        p[kChestSide] = 5.0f * up;
        p[kSpineSide] = 2.0f * up;
        p[kChestFwd] = -5.0f * up;
        p[kHeadFwd] = -10.0f * up;
        p[kHeadTurn] = -10.0f * up;
        return p;
    };
    return {"ExBody0",
            1.4f,
            true,
            {{0.0f, press(0.0f, 0.0f), true},
             {0.18f, press(0.05f, 1.0f)},
             {0.62f, press(1.0f, 0.0f), true},
             {0.8f, press(0.98f, 0.0f), true}}};
}

// Holding the keg against the chest, knees soft.
Pose KegHold(float bob = 0.0f) {
    Pose p = Stand(0.03f + 0.01f * bob);
    p[kChestFwd] = -3.0f;
    p[kHeadFwd] = 4.0f;
    // Set before the reaches, because ReachGrip depends on how the hand is turned.
    p.S(kR, kWristFlex) = 0.0f;
    // The keg's centre sinks with the body on `bob`, by the same 0.01. The grips sit 0.2 to either
    // side of it, and KegSocketPlacement takes their midpoint as the centre.
    const glm::vec3 centre(0.0f, 1.12f - 0.01f * bob, 0.27f);
    ReachGrip(p, kR, centre + glm::vec3(-0.2f, 0.0f, 0.0f), {-1, -0.6f, -0.3f});
    ReachGrip(p, kL, centre + glm::vec3(0.2f, 0.0f, 0.0f), {1, -0.6f, -0.3f});
    return p;
}

Clip KegIdle() {
    return {"KegIdle",
            1.6f,
            true,
            {{0.0f, KegHold(0.0f), true}, {0.8f, Breathe(KegHold(1.0f), 0.6f), true}}};
}

// Keg pose for the throw: the keg hangs from the right fist (that is where the game attaches
// it), so the right fist is moved until the keg's centre lands on `centre`; the left fist
// holds the far side.
Pose KegAt(Pose p, const glm::vec3& centre, const glm::vec3& pole, const glm::vec3& socket) {
    // `pole` is given for the left elbow; flipping x mirrors it for the right.
    const glm::vec3 rightPole(-pole.x, pole.y, pole.z);
    glm::vec3 grip = centre + glm::vec3(-0.2f, 0.0f, 0.0f);
    glm::vec3 keg = centre;
    for (int pass = 0; pass < 5; ++pass) {
        ReachGrip(p, kR, grip, rightPole);
        // Where the keg would hang now, given the socket's fixed place in the right hand's frame.
        keg = glm::vec3(World(p)[kRightHand] * glm::vec4(socket, 1.0f));
        // Turning the hand swings the keg around the fist, so the grip is moved by the keg's
        // remaining error and solved again.
        grip += centre - keg;
    }
    // Mirrors the right grip through the keg's centre: with the keg at x = 0 and the right fist at
    // -0.2, the left goes to 0.2. It uses the keg's reached position rather than `centre`, so the
    // fists stay opposite each other even if an error remains.
    ReachGrip(p, kL, 2.0f * keg - Grip(p, kR), pole);
    return p;
}

Clip KegThrow() {
    // Derived from the KegHold pose, so changing that pose also changes how the arms are solved
    // here.
    const glm::vec3 socket = KegSocketPlacement().translation;
    auto body = [](float drop, float back, float lean) {
        Pose p = Stand(drop);
        p[kMoveZ] = back;
        p[kHipsFwd] = lean;
        p[kSpineFwd] = lean * 0.3f;
        p[kChestFwd] = -lean * 0.2f;
        PlantFeet(p);
        return p;
    };
    // Dip with the keg between the knees, drive up, and toss it overhead.
    Pose dip = KegAt(body(0.16f, -0.06f, 22.0f), {0.0f, 0.74f, 0.32f}, {1, -0.5f, -0.6f}, socket);
    dip[kHeadFwd] = -10.0f;
    Pose drive = KegAt(body(0.02f, -0.01f, 5.0f), {0.0f, 1.38f, 0.3f}, {1, -0.2f, -0.4f}, socket);
    drive[kHeadFwd] = -14.0f;
    Pose release = KegAt(body(-0.03f, 0.01f, -6.0f), {0.0f, 1.98f, 0.1f}, {1, 0.4f, 0.2f}, socket);
    PlantFeet(release, 0.0f, 0.0f, 18.0f, 18.0f);
    release[kChestFwd] = -10.0f;
    release[kHeadFwd] = -24.0f;
    // Follow through with the hands opening apart overhead, then let the arms come down in front.
    Pose follow = body(0.02f, 0.0f, -2.0f);
    ReachGrip(follow, kR, {-0.36f, 1.88f, 0.16f}, {-1, 0.2f, -0.2f});
    ReachGrip(follow, kL, {0.36f, 1.88f, 0.16f}, {1, 0.2f, -0.2f});
    follow[kHeadFwd] = -20.0f;
    follow[kChestFwd] = -6.0f;
    Pose settle = body(0.015f, 0.0f, 0.0f);
    ReachGrip(settle, kR, {-0.3f, 1.02f, 0.16f}, {-1, -0.3f, -0.4f});
    ReachGrip(settle, kL, {0.3f, 1.02f, 0.16f}, {1, -0.3f, -0.4f});
    settle[kHeadFwd] = -8.0f;
    return {"KegThrow",
            1.3f,
            false,
            {{0.0f, KegHold(0.0f), true},
             {0.3f, dip, true},
             {0.5f, drive},
             {0.62f, release},
             {0.85f, follow},
             {1.3f, settle, true}}};
}

Clip KegWin() {
    auto cheer = [](float up, float bounce) {
        Pose p =
            Arms(Stand(0.01f + 0.05f * bounce), 140.0f + 20.0f * up, 12.0f, 30.0f - 20.0f * up);
        p[kChestFwd] = -6.0f - 4.0f * up;
        p[kHeadFwd] = -14.0f * up;
        PlantFeet(p);
        return p;
    };
    // Two bounces per loop, the second one weaker, so the repeat is less obvious.
    return {"KegWin",
            1.2f,
            true,
            {{0.0f, cheer(1.0f, 0.0f), true},
             {0.3f, cheer(0.0f, 1.0f), true},
             {0.6f, cheer(1.0f, 0.0f), true},
             {0.9f, cheer(0.2f, 0.8f), true}}};
}

Clip KegLose() {
    auto slump = [](float shake, float sink) {
        Pose p = Stand(0.04f + 0.02f * sink);
        p[kHipsFwd] = 10.0f;
        p[kSpineFwd] = 10.0f;
        p[kChestFwd] = 14.0f;
        p[kNeckFwd] = 12.0f;
        p[kHeadFwd] = 22.0f;
        p[kHeadTurn] = shake;
        p.Both(kShrug, -8.0f).Both(kProtract, 10.0f);
        p.Both(kArmAbd, 6.0f).Both(kArmPitch, 12.0f).Both(kElbow, 8.0f);
        PlantFeet(p);
        return p;
    };
    // No key is held, so the head swings without stopping. At time 0 the neighbours are the keys
    // at -0.4 s (wrapped, -14) and 0.4 s (14), giving 28 / 0.8 = 35 degrees per second.
    return {"KegLose",
            1.6f,
            true,
            {{0.0f, slump(0.0f, 0.0f)},
             {0.4f, slump(14.0f, 1.0f)},
             {0.8f, slump(0.0f, 0.3f)},
             {1.2f, slump(-14.0f, 1.0f)}}};
}

// The crowd: three loops the spectators pick from.
Clip Cheer() {
    auto wave = [](float phase, float bounce) {
        Pose p = Stand(0.01f + 0.04f * bounce);
        p.S(kL, kArmAbd) = 145.0f + 18.0f * phase;
        p.S(kR, kArmAbd) = 145.0f - 18.0f * phase;
        p.Both(kArmPitch, 10.0f).Both(kElbow, 25.0f);
        p[kChestSide] = 4.0f * phase;
        p[kHeadSide] = -6.0f * phase;
        p[kHeadFwd] = -10.0f;
        PlantFeet(p);
        return p;
    };
    // The arms swap sides once per loop while the body dips twice, at 0.25 s and 0.75 s. At
    // `phase` 1 the left arm is at 163 degrees and the right at 127.
    return {"Cheer",
            1.0f,
            true,
            {{0.0f, wave(1.0f, 0.0f)},
             {0.25f, wave(0.0f, 1.0f)},
             {0.5f, wave(-1.0f, 0.0f)},
             {0.75f, wave(0.0f, 1.0f)}}};
}

Clip Clap() {
    auto clap = [](float apart, float bounce) {
        Pose p = Stand(0.01f + 0.02f * bounce);
        p[kHeadFwd] = -6.0f;
        const glm::vec3 centre(0.0f, 1.2f, 0.3f);
        // The grip centres are 0.38 apart when open and still 0.1 apart when closed, which leaves
        // room for the fists themselves.
        ReachGrip(p, kL, centre + glm::vec3(0.05f + 0.14f * apart, 0.0f, 0.0f), {1, -0.5f, -0.3f});
        ReachGrip(p, kR, centre - glm::vec3(0.05f + 0.14f * apart, 0.0f, 0.0f), {-1, -0.5f, -0.3f});
        return p;
    };
    return {"Clap",
            0.8f,
            true,
            {{0.0f, clap(1.0f, 0.0f)},
             {0.2f, clap(0.0f, 1.0f), true},
             {0.4f, clap(1.0f, 0.0f)},
             {0.6f, clap(0.0f, 1.0f), true}}};
}

Clip Rally() {
    auto pump = [](float up) {
        Pose p = Stand(0.02f + 0.03f * (1.0f - up));
        HandOnHip(p, kL);
        p.S(kR, kArmAbd) = 120.0f + 40.0f * up;
        p.S(kR, kArmPitch) = 20.0f;
        p.S(kR, kElbow) = 100.0f - 80.0f * up;
        p[kChestFwd] = -4.0f * up;
        p[kChestTurn] = -6.0f * up;
        p[kHeadFwd] = -12.0f * up;
        p[kHeadTurn] = 8.0f * up;
        return p;
    };
    // The arm goes up in 0.35 s, and the drop from 0.6 s back to the first key takes the other 0.6
    // s of the loop.
    return {"Rally",
            1.2f,
            true,
            {{0.0f, pump(0.0f), true}, {0.35f, pump(1.0f), true}, {0.6f, pump(0.9f)}}};
}

}  // namespace

// Solves every clip anew on each call, so keep the result. FindClip returns the first match, so
// names must be unique. A new clip needs at least one key, keys in time order and, if it loops, a
// last key before its duration.
std::vector<Clip> BuildClips() {
    return {Idle0(),   Idle1(),    Sad(),    Happy(),   ExArm0(), ExLeg0(), ExBody0(),
            KegIdle(), KegThrow(), KegWin(), KegLose(), Cheer(),  Clap(),   Rally()};
}

// Expresses the midpoint of the two fists in the right hand's frame. The rotation is the inverse
// of the hand's own, so in the holding pose the two cancel and the keg stands upright; in other
// poses it turns with the hand.
KegSocket KegSocketPlacement() {
    const Pose hold = KegHold(0.0f);
    const auto world = World(hold);
    const glm::vec3 centre = 0.5f * (Grip(hold, kL) + Grip(hold, kR));
    const glm::mat4 toHand = glm::inverse(world[kRightHand]);
    return {glm::vec3(toHand * glm::vec4(centre, 1.0f)),
            glm::normalize(glm::quat_cast(glm::mat3(toHand)))};
}

}  // namespace characters
