// The trainee's body: one skinned mesh whose six blend shapes make each part thin or strong.
//
// Every part is a surface defined by a few radius curves per shape (thin, neutral, strong), so
// a blend shape is simply the same surface built with different curves.

#include <algorithm>
#include <cmath>

#include "tools/characters/Model.h"
#include "tools/characters/Palette.h"
#include "tools/characters/Rig.h"

namespace characters {

namespace {

// Builds the trainee's body mesh, and gives other code the torso and leg surfaces to lay things
// over. Each part is a function from an along parameter and a turn u (0 to 1) to a point, which
// MeshBuilder samples together with a colour and a skin function. Curves give the thin, neutral
// and strong radii, and Muscle blends them by the matching Shape field. BuildBody runs
// BuildBodyShape for six extreme shapes, so sampling must never depend on the shape: vertices have
// to correspond between runs. Skin weights for the torso, arms and legs are likewise taken from
// the neutral shape.
constexpr float kTau = 6.28318530718f;

// sign(v) |v|^(2/e): the cosine/sine of a superellipse of exponent e.
float Super(float v, float e) {
    // The power is taken of the absolute value and the sign put back, because a negative base with
    // a fractional exponent gives NaN. With e = 2 the value is unchanged; a larger e squares the
    // outline off, so v = 0.5 with e = 4 becomes 0.707.
    return std::copysign(std::pow(std::abs(v), 2.0f / e), v);
}
// Used on direction cosines, so that a muscle bump fades to nothing at its edge and leaves the
// opposite side of the limb alone.
float Pos(float v) {
    return v > 0.0f ? v : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Torso

constexpr float kCrotch = 0.785f;
constexpr float kShoulderLine = 1.40f;  // rings below this height stay put across shapes
// The torso parameter t that lands on kShoulderLine in every shape. The last tenth of t covers the
// shoulder cap, the only stretch whose height changes with the shape.
constexpr float kCapT = 0.9f;

// Half-extents of the torso by height: width is the half-width, while front and back are depths
// measured from the section's centre, so chest and back can differ.
struct Tables {
    Curve width, front, back;
};

// All three curves start and end at zero, which closes the torso to a point at the crotch and at
// the top. The last key, 1.475, must stay equal to the neutral value in TopOfTorso, or the top
// would be left open or cut short.
const Tables& NeutralTorso() {
    static const Tables t{Curve{{0.785f, 0.0f},
                                {0.79f, 0.05f},
                                {0.80f, 0.085f},
                                {0.82f, 0.125f},
                                {0.85f, 0.155f},
                                {0.89f, 0.17f},
                                {0.93f, 0.172f},
                                {0.99f, 0.158f},
                                {1.06f, 0.152f},
                                {1.15f, 0.163f},
                                {1.25f, 0.177f},
                                {1.32f, 0.178f},
                                {1.37f, 0.165f},
                                {1.41f, 0.135f},
                                {1.44f, 0.10f},
                                {1.465f, 0.055f},
                                {1.475f, 0.0f}},
                          Curve{{0.785f, 0.0f},
                                {0.79f, 0.035f},
                                {0.80f, 0.055f},
                                {0.82f, 0.075f},
                                {0.86f, 0.095f},
                                {0.92f, 0.104f},
                                {1.0f, 0.11f},
                                {1.08f, 0.112f},
                                {1.17f, 0.118f},
                                {1.25f, 0.12f},
                                {1.32f, 0.108f},
                                {1.38f, 0.09f},
                                {1.42f, 0.07f},
                                {1.45f, 0.045f},
                                {1.475f, 0.0f}},
                          Curve{{0.785f, 0.0f},
                                {0.79f, 0.04f},
                                {0.80f, 0.065f},
                                {0.82f, 0.095f},
                                {0.86f, 0.12f},
                                {0.90f, 0.122f},
                                {0.96f, 0.105f},
                                {1.03f, 0.092f},
                                {1.12f, 0.095f},
                                {1.22f, 0.103f},
                                {1.30f, 0.104f},
                                {1.37f, 0.095f},
                                {1.42f, 0.072f},
                                {1.45f, 0.047f},
                                {1.475f, 0.0f}}};
    return t;
}

// Starts at 0.99 because BodyShare gives the body shapes no weight below 1.0, so the table is not
// needed further down. The curves reach zero at 1.495, the strong value in TopOfTorso; change the
// two together.
const Tables& StrongTorso() {
    static const Tables t{Curve{{0.99f, 0.155f},
                                {1.06f, 0.153f},
                                {1.15f, 0.185f},
                                {1.24f, 0.222f},
                                {1.31f, 0.232f},
                                {1.37f, 0.215f},
                                {1.42f, 0.175f},
                                {1.455f, 0.12f},
                                {1.48f, 0.06f},
                                {1.495f, 0.0f}},
                          Curve{{0.99f, 0.108f},
                                {1.08f, 0.115f},
                                {1.17f, 0.13f},
                                {1.25f, 0.135f},
                                {1.32f, 0.125f},
                                {1.38f, 0.105f},
                                {1.43f, 0.08f},
                                {1.47f, 0.045f},
                                {1.495f, 0.0f}},
                          Curve{{0.99f, 0.095f},
                                {1.08f, 0.10f},
                                {1.18f, 0.118f},
                                {1.28f, 0.128f},
                                {1.36f, 0.12f},
                                {1.42f, 0.095f},
                                {1.465f, 0.055f},
                                {1.495f, 0.0f}}};
    return t;
}

// Same layout as the strong table, closing at 1.47, which is the thin value in TopOfTorso.
const Tables& ThinTorso() {
    static const Tables t{Curve{{0.99f, 0.125f},
                                {1.06f, 0.118f},
                                {1.15f, 0.125f},
                                {1.25f, 0.138f},
                                {1.32f, 0.14f},
                                {1.37f, 0.13f},
                                {1.41f, 0.105f},
                                {1.44f, 0.075f},
                                {1.46f, 0.04f},
                                {1.47f, 0.0f}},
                          Curve{{0.99f, 0.088f},
                                {1.08f, 0.088f},
                                {1.17f, 0.092f},
                                {1.25f, 0.094f},
                                {1.32f, 0.088f},
                                {1.38f, 0.072f},
                                {1.42f, 0.055f},
                                {1.45f, 0.035f},
                                {1.47f, 0.0f}},
                          Curve{{0.99f, 0.08f},
                                {1.08f, 0.078f},
                                {1.18f, 0.082f},
                                {1.28f, 0.085f},
                                {1.36f, 0.078f},
                                {1.42f, 0.058f},
                                {1.45f, 0.036f},
                                {1.47f, 0.0f}}};
    return t;
}

// How much of a ring the body and leg shapes move: the body shapes work above the waist, the
// leg shapes shape the hips below it (so trousers only need the leg shapes).
float BodyShare(float y) {
    return Smooth(1.0f, 1.07f, y);
}
// Fades out over 0.97 to 1.04 while BodyShare fades in over 1.0 to 1.07, so the two kinds of shape
// hand over gradually at the waist instead of leaving a step.
float HipShare(float y) {
    return 1.0f - Smooth(0.97f, 1.04f, y);
}

// Each value is the height at which that shape's torso curves reach zero.
float TopOfTorso(const Shape& shape) {
    return Muscle(1.47f, 1.475f, 1.495f, shape.body);
}

// Turns t into a height in two straight pieces. Up to kCapT the result ignores the shape; above
// it, the rest of t is stretched to the shape's own top. For t = 0.95 that gives 1.4375 for
// neutral and 1.4475 for strong. TorsoT is the inverse and must be changed with it.
float HeightAt(float t, const Shape& shape) {
    if (t <= kCapT) return kCrotch + (kShoulderLine - kCrotch) * (t / kCapT);
    return kShoulderLine + (TopOfTorso(shape) - kShoulderLine) * ((t - kCapT) / (1.0f - kCapT));
}

// Height profile of the chest muscle, peaking at 1.265. It falls off about three times faster
// below than above, which gives a defined lower edge: the profile is down to 0.37 at 1.241 below,
// but only at 1.34 above.
float PecHeight(float y) {
    const float d = y - 1.265f;
    return std::exp(-(d * d) / (y < 1.265f ? 0.024f * 0.024f : 0.075f * 0.075f));
}

// Six soft bumps on a strong belly.
float Abs(float x, float y) {
    // Three rows, mirrored by the absolute value of x, make the six bumps. Taking the largest
    // instead of the sum keeps neighbouring bumps from piling up where they overlap.
    float a = 0.0f;
    for (float row : {1.035f, 1.095f, 1.155f}) {
        const float dx = (std::abs(x) - 0.036f) / 0.022f, dy = (y - row) / 0.024f;
        a = std::max(a, std::exp(-dx * dx - dy * dy));
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// Arms

constexpr float kArmEnd = 0.575f;

// How far the rounded shoulder cap reaches back past the upper arm joint, by arm shape.
float ArmCap(float m) {
    return Muscle(0.045f, 0.062f, 0.095f, m);
}

// Turns the ring parameter v into a distance s along the arm. From 0 on, v is the distance itself;
// below 0 it is a fraction of the cap, so v = -1 is the cap's end in every shape. For example, v =
// -0.5 gives -0.031 for neutral and -0.0475 for strong.
float ArmS(float v, float m) {
    return v < 0.0f ? v * ArmCap(m) : v;
}

// Radius at distance s in one direction round the arm, where front and medial are that direction's
// components, from -1 to 1. A base curve is blended by m, then muscle bumps are added on their own
// sides, and the two ends are rounded last so that the bumps shrink with them.
float ArmRadius(float s, float front, float medial, float m) {
    static const Curve thin{{0.0f, 0.042f},  {0.05f, 0.038f}, {0.12f, 0.033f},
                            {0.20f, 0.031f}, {0.27f, 0.029f}, {0.33f, 0.031f},
                            {0.42f, 0.028f}, {0.51f, 0.024f}, {0.575f, 0.022f}};
    static const Curve neutral{{0.0f, 0.060f},  {0.05f, 0.056f}, {0.12f, 0.050f},
                               {0.20f, 0.046f}, {0.27f, 0.040f}, {0.33f, 0.043f},
                               {0.42f, 0.038f}, {0.51f, 0.030f}, {0.575f, 0.027f}};
    static const Curve strong{{0.0f, 0.092f},  {0.05f, 0.085f}, {0.12f, 0.072f},
                              {0.20f, 0.066f}, {0.27f, 0.052f}, {0.33f, 0.062f},
                              {0.42f, 0.055f}, {0.51f, 0.043f}, {0.575f, 0.037f}};
    // The curves begin at 0, so the cap uses the radius at the joint and gets its shape from the
    // rounding further down.
    const float sc = std::max(s, 0.0f);
    float r = Muscle(thin(sc), neutral(sc), strong(sc), m);
    // Squaring the direction term narrows each bump to its own side: at 60 degrees from the front
    // it is down to a quarter. The next two lines do the same for the back and for the side away
    // from the body.
    r += Muscle(0.0f, 0.008f, 0.038f, m) * Bump(sc, 0.15f, 0.11f) * Pos(front) * Pos(front);
    r += Muscle(0.0f, 0.005f, 0.020f, m) * Bump(sc, 0.10f, 0.10f) * Pos(-front) * Pos(-front);
    r += Muscle(0.0f, 0.007f, 0.022f, m) * Bump(sc, 0.01f, 0.08f) * Pos(-medial) * Pos(-medial);
    // The 0.7 factors point halfway between front and outer side, where the sum peaks at about
    // 0.99, close to a unit direction.
    const float outerFront = 0.7f * front - 0.7f * medial;
    r += Muscle(0.0f, 0.006f, 0.020f, m) * Bump(sc, 0.33f, 0.08f) * Pos(outerFront) *
         Pos(outerFront);
    // A sweatband round the wrist.
    r += 0.0045f * Smooth(0.452f, 0.458f, sc) * Smooth(0.502f, 0.496f, sc);
    // An ellipse profile that brings the radius to zero at s = -ArmCap. The inner max guards the
    // square root against a tiny negative from rounding.
    if (s < 0.0f) r *= std::sqrt(std::max(0.0f, 1.0f - (s / ArmCap(m)) * (s / ArmCap(m))));
    if (s > 0.545f) {
        // The extra 0.0005 keeps q just under 1 at the arm's end: 0.03 / 0.0305 = 0.984, which
        // leaves about 18% of the radius, so the last ring does not collapse to a point.
        const float q = (s - 0.545f) / (kArmEnd - 0.545f + 0.0005f);
        r *= std::sqrt(std::max(0.0f, 1.0f - q * q));
    }
    return r;
}

// Measures from the upper arm's bind position along the arm. SideSign flips the sideways
// component, so one set of bumps serves both arms as mirror images. At u = 0 the direction is the
// front.
glm::vec3 ArmPoint(int side, float v, float u, const Shape& shape) {
    const float s = ArmS(v, shape.arm);
    const Frame f(ArmDirection(side), {0, 0, 1});
    const float a = u * kTau;
    const float front = std::cos(a), medial = std::sin(a) * SideSign(side);
    const float r = ArmRadius(s, front, medial, shape.arm);
    return Joints()[Sided(kLeftUpperArm, side)].bind + s * f.axis + f.Ring(u, r, r);
}

// Blends shoulder to upper arm to forearm to hand as s grows. Each Mix works on the result of the
// one before, so the order must follow the arm outward. The elbow blend is centred on 0.27, where
// the neutral and strong radius curves have their dip.
Skin ArmSkin(int side, float s) {
    Skin k = Skin::Two(Sided(kLeftShoulder, side), Sided(kLeftUpperArm, side),
                       0.45f + 0.55f * Smooth(-0.06f, 0.03f, s));
    k = Skin::Mix(k, Skin::One(Sided(kLeftLowerArm, side)), Smooth(0.235f, 0.305f, s));
    return Skin::Mix(k, Skin::One(Sided(kLeftHand, side)), Smooth(0.49f, 0.53f, s));
}

// ---------------------------------------------------------------------------------------------
// Legs

constexpr float kLegEnd = 0.83f;

glm::vec3 Hip(int side) {
    return Joints()[Sided(kLeftUpperLeg, side)].bind;
}
glm::vec3 Ankle(int side) {
    return Joints()[Sided(kLeftFoot, side)].bind;
}

// Same scheme as ArmS: negative v is a fraction of the leg's top, whose length depends on the
// shape, and v from 0 on is the distance from the hip.
float LegS(float v, const Shape& shape) {
    return v < 0.0f ? v * LegTopS(shape) : v;
}

// Leg radius without muscle bumps or rounded ends. The curves cover 0 to 0.77, so s is clamped and
// the radius stays constant beyond either end.
float LegBase(float s, float m) {
    static const Curve thin{{0.0f, 0.062f},  {0.08f, 0.060f}, {0.20f, 0.053f}, {0.32f, 0.045f},
                            {0.39f, 0.041f}, {0.45f, 0.041f}, {0.53f, 0.040f}, {0.63f, 0.034f},
                            {0.72f, 0.029f}, {0.77f, 0.028f}};
    static const Curve neutral{{0.0f, 0.088f},  {0.08f, 0.090f}, {0.20f, 0.079f}, {0.32f, 0.062f},
                               {0.39f, 0.053f}, {0.45f, 0.056f}, {0.53f, 0.055f}, {0.63f, 0.045f},
                               {0.72f, 0.037f}, {0.77f, 0.036f}};
    static const Curve strong{{0.0f, 0.118f},  {0.08f, 0.125f}, {0.20f, 0.110f}, {0.32f, 0.082f},
                              {0.39f, 0.065f}, {0.45f, 0.072f}, {0.53f, 0.070f}, {0.63f, 0.055f},
                              {0.72f, 0.044f}, {0.77f, 0.042f}};
    const float sc = std::clamp(s, 0.0f, 0.77f);
    return Muscle(thin(sc), neutral(sc), strong(sc), m);
}

// Leg counterpart of ArmRadius: the base radius, then bumps each limited to a direction, then the
// rounded ends. LegRadius repeats two of these bumps with the same numbers, so changes here have
// to be carried over there.
float LegRadiusAt(float s, float front, float medial, float m) {
    const float sc = std::max(s, 0.0f);
    float r = LegBase(s, m);
    r += Muscle(0.0f, 0.006f, 0.022f, m) * Bump(sc, 0.20f, 0.13f) * Pos(front) * Pos(front);
    const float innerFront = 0.7f * front + 0.7f * medial;
    r += Muscle(0.0f, 0.003f, 0.020f, m) * Bump(sc, 0.31f, 0.06f) * Pos(innerFront) *
         Pos(innerFront);
    r += Muscle(0.0f, 0.004f, 0.014f, m) * Bump(sc, 0.16f, 0.12f) * Pos(-front) * Pos(-front);
    // The direction (0.8, 0.6) has unit length and points backward and somewhat inward, so the
    // calf is fullest there. Unlike the other muscles, it keeps a small bump even on the thin leg.
    const float calf = 0.8f * -front + 0.6f * medial;
    r += Muscle(0.002f, 0.012f, 0.032f, m) * Bump(sc, 0.49f, 0.10f) * Pos(calf) * Pos(calf);
    r += Muscle(0.0f, 0.004f, 0.016f, m) * Bump(sc, 0.12f, 0.10f) * Pos(-medial) * Pos(-medial);
    // The kneecap is the same in all shapes. The fourth power keeps it narrow: at 45 degrees from
    // the front it is already down to a quarter.
    r += 0.006f * Bump(sc, 0.385f, 0.035f) * std::pow(Pos(front), 4.0f);
    if (s < 0.0f) {
        // LegTopS reads only the leg field, so a Shape holding just m is enough to find the length
        // of this leg's top.
        const float q = s / LegTopS(Shape{0, m, 0});
        r *= std::sqrt(std::max(0.0f, 1.0f - q * q));
    }
    if (s > 0.78f) {
        // As on the arm, the small extra length keeps the last ring open, here at about 14% of the
        // radius.
        const float q = (s - 0.78f) / (kLegEnd - 0.78f + 0.0005f);
        r *= std::sqrt(std::max(0.0f, 1.0f - q * q));
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Hands and shoes

glm::vec3 SuperEllipsoid(const Frame& f, const glm::vec3& centre, const glm::vec3& radii,
                         float eAround, float eAlong, float t, float u) {
    // t runs from pole to pole along the axis: 0 is the end at -radii.z, 0.5 the widest ring and 1
    // the far end. radii.x and radii.y are the half-sizes along the frame's n and b.
    const float th = t * kTau * 0.5f;
    const float ring = Super(std::sin(th), eAlong);
    const float a = u * kTau;
    return centre + f.axis * (radii.z * Super(-std::cos(th), eAlong)) +
           f.n * (radii.x * ring * Super(std::cos(a), eAround)) +
           f.b * (radii.y * ring * Super(std::sin(a), eAround));
}

// Adds palm, curled fingers and thumb as three overlapping surfaces. No Shape is passed in, so the
// hands are identical in every blend target. Offsets are multiplied by kHandScale; d points along
// the arm, m towards the body and z forward.
void AddHand(MeshBuilder& mb, int side) {
    const int hand = Sided(kLeftHand, side);
    const glm::vec3 wrist = Joints()[hand].bind;
    const float k = kHandScale;
    const glm::vec3 d = ArmDirection(side), m = Medial(side), z(0, 0, 1);
    const glm::vec4 skin = palette::kSkin;
    auto colour = [skin](float, float, const glm::vec3&) { return skin; };
    const int lower = Sided(kLeftLowerArm, side);

    // Palm: a soft box from the wrist to the knuckles.
    const Frame palm(d, z);
    // The centre lies 0.05 past the wrist with a half-length of 0.058, so the palm begins 0.008
    // before the wrist and overlaps the end of the arm.
    const glm::vec3 palmCentre = wrist + k * (0.05f * d + 0.003f * m);
    mb.Surface(
        {Even(10), Around(14)},
        [=](float t, float u) {
            return SuperEllipsoid(palm, palmCentre, k * glm::vec3(0.047f, 0.028f, 0.058f), 2.8f,
                                  2.4f, t, u);
        },
        colour,
        [=](float t, float, const glm::vec3&) {
            // At the wrist end up to 0.35 of the weight goes to the forearm, fading out by t =
            // 0.3, so the joint bends softly.
            return Skin::Two(hand, lower, 0.35f * Smooth(0.3f, 0.0f, t));
        });

    // Fingers: one mitten block curled round the grip.
    const glm::vec3 grip = GripCentre(side);
    // The fingers sweep 230 degrees round the grip centre. An angle of 0 lies along d and 90
    // degrees towards m.
    const float from = glm::radians(-65.0f), to = glm::radians(165.0f), radius = 0.031f * k;
    auto arcPoint = [=](float t) {
        const float a = from + (to - from) * t;
        return grip + radius * (std::cos(a) * d + std::sin(a) * m);
    };
    mb.Surface(
        {Even(12), Around(14)},
        [=](float t, float u) {
            const float a = from + (to - from) * t;
            const glm::vec3 tangent = -std::sin(a) * d + std::cos(a) * m;
            const glm::vec3 radial = std::cos(a) * d + std::sin(a) * m;
            const Frame f(tangent, radial);
            // q is 0 along the middle and rises to 1 at both ends, over the first 12% and the last
            // 14% of the arc. The square root turns that into a rounded fingertip and root.
            const float q = std::max(0.0f, std::max((0.12f - t) / 0.12f, (t - 0.86f) / 0.14f));
            const float round = std::sqrt(std::max(0.0f, 1.0f - q * q));
            const float ang = u * kTau;
            return arcPoint(t) + f.n * (k * 0.0165f * round * Super(std::cos(ang), 3.0f)) +
                   f.b * (k * 0.044f * std::max(round, 0.35f * (1.0f - q)) *
                          Super(std::sin(ang), 3.0f));
        },
        colour, [=](float, float, const glm::vec3&) { return Skin::One(hand); });

    // Thumb, lying along the front of the fingers.
    const glm::vec3 b0 = wrist + k * (0.03f * d + 0.03f * z);
    // Control point of a quadratic curve: it pulls the thumb forward, but the thumb does not pass
    // through it.
    const glm::vec3 b1 = wrist + k * (0.078f * d + 0.064f * z - 0.004f * m);
    const glm::vec3 b2 = grip + k * (0.05f * z + 0.016f * m - 0.006f * d);
    auto bezier = [=](float t) {
        return (1 - t) * (1 - t) * b0 + 2 * (1 - t) * t * b1 + t * t * b2;
    };
    mb.Surface(
        {Even(8), Around(10)},
        [=](float t, float u) {
            // The direction comes from two nearby points on the curve. At the ends one of them is
            // clamped to the curve, so the difference becomes one-sided but does not vanish.
            const glm::vec3 tangent =
                bezier(std::min(t + 0.01f, 1.0f)) - bezier(std::max(t - 0.01f, 0.0f));
            const Frame f(tangent, m);
            const float q = std::max(0.0f, std::max((0.15f - t) / 0.15f, (t - 0.8f) / 0.2f));
            const float r = k * (0.0175f - 0.003f * t) * std::sqrt(std::max(0.0f, 1.0f - q * q));
            return bezier(t) + f.Ring(u, r, r);
        },
        colour, [=](float, float, const glm::vec3&) { return Skin::One(hand); });
}

// The first matching test wins, so the collar takes priority over the laces and the laces over the
// side stripe. sideness is the sine round the ring: near 0 on top or underneath, near 1 or -1 at
// the sides.
glm::vec4 ShoeColour(float z, float y, float sideness, float top) {
    if (y > top - 0.014f && z < 0.03f) return palette::kShoeCollar;
    if (std::abs(sideness) < 0.35f && y > 0.06f && z > 0.015f && z < 0.14f) {
        // Laces: white bars across the tongue.
        const float phase = std::fmod((z - 0.015f) / 0.025f, 1.0f);
        // Each lace repeats every 0.025 and is white for the first 55%: from z = 0.015 to about
        // 0.029, then tongue colour up to 0.04.
        return phase < 0.55f ? palette::kShoeWhite : palette::kShoeTongue;
    }
    // The stripe climbs towards the toe, from y = 0.048 at z = -0.06 to about 0.101 at z = 0.13.
    const float stripe = 0.048f + 0.28f * (z + 0.06f);
    if (std::abs(sideness) > 0.6f && std::abs(y - stripe) < 0.011f && z > -0.06f && z < 0.13f)
        return palette::kShoeWhite;
    if (z > 0.19f && y < 0.075f) return palette::kShoeWhite;
    return palette::kShoeUpper;
}

// Adds the upper and the sole, both sampled directly by z from heel to toe. Like the hand, the
// shoe ignores the Shape, so the leg has to end inside it in all shapes.
void AddShoe(MeshBuilder& mb, int side) {
    const int foot = Sided(kLeftFoot, side), toe = Sided(kLeftToe, side);
    const float sx = SideSign(side);
    const float heel = -0.095f, tip = 0.245f;
    static const Curve width{{-0.095f, 0.050f}, {-0.05f, 0.056f}, {0.02f, 0.060f},
                             {0.10f, 0.066f},   {0.17f, 0.068f},  {0.245f, 0.060f}};
    static const Curve top{{-0.095f, 0.085f}, {-0.06f, 0.125f}, {-0.02f, 0.145f}, {0.03f, 0.14f},
                           {0.08f, 0.11f},    {0.14f, 0.092f},  {0.20f, 0.085f},  {0.245f, 0.075f}};
    const Frame f({0, 0, 1}, {0, 1, 0});
    // The centre line drifts sideways by up to 0.012 towards the toe, mirrored between the feet.
    auto centreX = [=](float z) {
        return Joints()[foot].bind.x + sx * 0.012f * Smooth(0.0f, 0.2f, z);
    };
    auto rounding = [=](float z, float heelLen, float toeLen) {
        // Elliptical rounding of the heel and toe: 1 in between, 0 at heel and at tip. With
        // heelLen = 0.035, z = -0.0775 gives q = 0.5 and a factor of 0.866.
        const float q =
            std::max(0.0f, std::max((heel + heelLen - z) / heelLen, (z - (tip - toeLen)) / toeLen));
        return std::sqrt(std::max(0.0f, 1.0f - q * q));
    };
    auto skin = [=](float, float, const glm::vec3& p) {
        // The bend from foot to toe bone is spread over z = 0.09 to 0.15, and upper and sole share
        // it so that they move together.
        return Skin::Two(foot, toe, Smooth(0.09f, 0.15f, p.z));
    };
    // The rings crowd together at both ends, where the rounding changes fastest. The first and
    // last match heel and tip, so the upper closes there.
    const Samples along = Rings({-0.095f, -0.094f, -0.09f, -0.083f, -0.072f, -0.055f, -0.035f,
                                 -0.01f,  0.02f,   0.05f,  0.08f,   0.11f,   0.14f,   0.17f,
                                 0.195f,  0.215f,  0.23f,  0.24f,   0.2445f, 0.245f});
    // Upper.
    mb.Surface(
        {along, Around(16)},
        [=](float z, float u) {
            const float k = rounding(z, 0.035f, 0.07f);
            // The upper starts at 0.022 while the sole reaches up to 0.032, so the two overlap and
            // no gap shows between them.
            const float bottom = 0.022f, hh = (top(z) - bottom) * 0.5f * k;
            const float a = u * kTau;
            return glm::vec3(centreX(z), bottom + (top(z) - bottom) * 0.5f, z) +
                   f.n * (hh * Super(std::cos(a), 2.6f)) +
                   f.b * (width(z) * k * Super(std::sin(a), 2.6f));
        },
        [=](float z, float u, const glm::vec3& p) {
            return ShoeColour(z, p.y, std::sin(u * kTau), top(z));
        },
        skin);
    // Sole: flat underneath, a little wider than the upper.
    const Samples soleAlong = Rings({-0.1f, -0.099f, -0.095f, -0.088f, -0.075f, -0.05f, 0.0f, 0.06f,
                                     0.12f, 0.18f, 0.22f, 0.24f, 0.249f, 0.2535f, 0.254f});
    mb.Surface(
        {soleAlong, Around(14)},
        [=](float z, float u) {
            const float k = std::sqrt(std::max(
                0.0f, 1.0f - std::pow(std::max(0.0f, std::max((-0.1f + 0.03f - z) / 0.03f,
                                                              (z - 0.254f + 0.05f) / 0.05f)),
                                      2.0f)));
            const float a = u * kTau;
            // Centre height and half-height are both 0.016, which puts the underside of the sole
            // at y = 0.
            return glm::vec3(centreX(z), 0.016f, z) +
                   f.n * (0.016f * k * Super(std::cos(a), 4.0f)) +
                   f.b *
                       ((width(std::clamp(z, heel, tip)) + 0.008f) * k * Super(std::sin(a), 4.0f));
        },
        [](float, float, const glm::vec3& p) {
            return p.y < 0.007f ? palette::kSoleTread : palette::kShoeWhite;
        },
        skin);
}

// ---------------------------------------------------------------------------------------------

MeshData BuildBodyShape(const Shape& shape, int detail) {
    // Surfaces must be added in the same order with the same samples for each shape, since blend
    // targets pair vertices one to one. Only the position functions may look at shape.
    MeshBuilder mb(detail);
    const glm::vec4 skinColour = palette::kSkin;

    // Torso, with briefs under whatever trousers are worn.
    std::vector<float> heights;
    // These heights all lie below kShoulderLine, so TorsoT gives the same t whatever the shape.
    // The cap above is spaced directly in t instead, closer together towards the top.
    for (float y : {0.785f, 0.787f, 0.792f, 0.80f,  0.812f, 0.828f, 0.848f, 0.87f,  0.895f,
                    0.925f, 0.955f, 0.985f, 1.01f,  1.035f, 1.065f, 1.095f, 1.125f, 1.155f,
                    1.185f, 1.215f, 1.24f,  1.265f, 1.29f,  1.315f, 1.34f,  1.37f})
        heights.push_back(TorsoT(y));
    for (float c : {0.0f, 0.3f, 0.55f, 0.75f, 0.88f, 0.96f, 1.0f})
        heights.push_back(kCapT + (1.0f - kCapT) * c);
    mb.Surface(
        {Rings(heights, {TorsoT(0.955f)}), Around(36)},
        [&](float t, float u) { return TorsoPoint(t, u, shape, 0.0f); },
        [=](float t, float, const glm::vec3&) {
            return TorsoHeight(t) < 0.955f ? palette::kBriefs : skinColour;
        },
        [](float t, float u, const glm::vec3&) {
            // Weights are taken from the neutral point at the same t and u, not from the point
            // passed in, so a broad or narrow chest does not shift vertices to other bones.
            return TorsoSkin(TorsoPoint(t, u, Shape{}, 0.0f));
        });

    // Neck.
    const glm::vec3 neckLow(0.0f, 1.37f, -0.025f), neckHigh(0.0f, 1.575f, 0.0f);
    const Frame neck(neckHigh - neckLow, {0, 0, 1});
    mb.Surface(
        {Even(8), Around(14)},
        [&](float t, float u) {
            // Closes both ends over a tenth of the length. The radius below also flares by up to
            // 28% towards the shoulders.
            const float q = std::max(0.0f, std::max((0.1f - t) / 0.1f, (t - 0.9f) / 0.1f));
            const float r = Muscle(0.046f, 0.056f, 0.076f, shape.body) *
                            (1.0f + 0.28f * Smooth(0.35f, 0.0f, t)) *
                            std::sqrt(std::max(0.0f, 1.0f - q * q));
            return glm::mix(neckLow, neckHigh, t) + neck.Ring(u, r, r);
        },
        [=](float, float, const glm::vec3&) { return skinColour; },
        [](float, float, const glm::vec3& p) {
            Skin k = Skin::Two(kChest, kNeck, Smooth(1.40f, 1.46f, p.y));
            return Skin::Mix(k, Skin::One(kHead), Smooth(1.50f, 1.56f, p.y));
        });

    for (int side = 0; side < 2; ++side) {
        // Arm from the shoulder cap to inside the hand.
        std::vector<float> along{-1.0f, -0.97f, -0.88f, -0.72f, -0.5f, -0.25f};
        for (float s : {0.0f,   0.03f,  0.06f,  0.09f,  0.12f,  0.15f,  0.18f, 0.21f,
                        0.24f,  0.265f, 0.29f,  0.315f, 0.34f,  0.37f,  0.40f, 0.43f,
                        0.476f, 0.51f,  0.535f, 0.552f, 0.565f, 0.572f, 0.575f})
            along.push_back(s);
        // Positions use the requested shape, but the weights use ArmS with a neutral arm, so a
        // vertex on the cap keeps the same bones in all targets.
        mb.Surface(
            {Rings(along, {0.455f, 0.499f}), Around(16)},
            [&, side](float v, float u) { return ArmPoint(side, v, u, shape); },
            [=](float v, float, const glm::vec3&) {
                // The band's limits are the two values also given to Rings, and they fall in the
                // middle of the radius ramps in ArmRadius; move all three together.
                return (v > 0.455f && v < 0.499f) ? palette::kWristband : skinColour;
            },
            [side](float v, float, const glm::vec3&) { return ArmSkin(side, ArmS(v, 0.0f)); });
        AddHand(mb, side);

        // Leg from inside the hips to inside the shoe, with ankle socks.
        std::vector<float> legAlong{-1.0f, -0.96f, -0.85f, -0.65f, -0.4f};
        for (float s : {0.0f,   0.04f,  0.08f,  0.12f, 0.16f, 0.20f,  0.24f,  0.28f, 0.31f, 0.34f,
                        0.365f, 0.385f, 0.405f, 0.43f, 0.46f, 0.49f,  0.52f,  0.56f, 0.60f, 0.64f,
                        0.68f,  0.72f,  0.75f,  0.78f, 0.80f, 0.815f, 0.825f, 0.83f})
            legAlong.push_back(s);
        // The sock's top and the borders of its two stripes, each 0.012 wide. The colour function
        // below compares against the same numbers.
        const std::vector<float> sockEdges{0.665f, 0.677f, 0.689f, 0.699f, 0.711f};
        mb.Surface(
            {Rings(legAlong, sockEdges), Around(16)},
            [&, side](float v, float u) { return LegPoint(side, v, u, shape, 0.0f); },
            [=](float v, float, const glm::vec3&) {
                if (v < 0.665f) return skinColour;
                const bool stripe = (v > 0.677f && v < 0.689f) || (v > 0.699f && v < 0.711f);
                return stripe ? palette::kSockStripe : palette::kSock;
            },
            [side](float v, float, const glm::vec3&) { return LegSkin(side, LegS(v, Shape{})); });
        AddShoe(mb, side);
    }
    return mb.Build();
}

}  // namespace

// BuildBody picks names by position, so the order here must match its list of shapes.
const std::vector<std::string>& BodyTargetNames() {
    static const std::vector<std::string> names{"BodyThin",   "ArmThin",   "LegThin",
                                                "BodyStrong", "ArmStrong", "LegStrong"};
    return names;
}

// Spelled exactly as the leg entries in BodyTargetNames. Two are enough because the hips follow
// the leg shapes.
const std::vector<std::string>& TrouserTargetNames() {
    static const std::vector<std::string> names{"LegThin", "LegStrong"};
    return names;
}

MeshData BuildBody(int detail) {
    const auto& n = BodyTargetNames();
    const auto build = [detail](const Shape& shape) { return BuildBodyShape(shape, detail); };
    // Shape's fields are in the order arm, leg, body, and each target pushes just one of them to
    // -1 or 1. The effects can then be combined by adding the targets' offsets.
    return BuildWithTargets(build, {{n[0], Shape{0, 0, -1}},
                                    {n[1], Shape{-1, 0, 0}},
                                    {n[2], Shape{0, -1, 0}},
                                    {n[3], Shape{0, 0, 1}},
                                    {n[4], Shape{1, 0, 0}},
                                    {n[5], Shape{0, 1, 0}}});
}

// Cross-section at height y. The body shape chooses between the three tables, then the leg shape
// scales the result, each weakened by its share at this height. At y = 0.93 a strong leg widens
// the neutral 0.172 by 1.08 to about 0.186, while the body shape has no effect.
TorsoSection TorsoAt(float y, const Shape& shape) {
    const float mb = shape.body * BodyShare(y);
    const float ml = shape.leg * HipShare(y);
    const Tables &n = NeutralTorso(), &s = StrongTorso(), &t = ThinTorso();
    TorsoSection out;
    out.width = Muscle(t.width(y), n.width(y), s.width(y), mb) * Muscle(0.88f, 1.0f, 1.08f, ml);
    out.front = Muscle(t.front(y), n.front(y), s.front(y), mb) * Muscle(0.92f, 1.0f, 1.05f, ml);
    out.back = Muscle(t.back(y), n.back(y), s.back(y), mb) * Muscle(0.88f, 1.0f, 1.12f, ml);
    out.centreZ = -0.005f + 0.008f * Bump(y, 1.22f, 0.2f);
    return out;
}

float TorsoHeight(float t, const Shape& shape) {
    return HeightAt(t, shape);
}

// Inverse of HeightAt, piece by piece. Above kShoulderLine the answer depends on the shape, so
// pass the one the height was measured on.
float TorsoT(float height, const Shape& shape) {
    if (height <= kShoulderLine) return kCapT * (height - kCrotch) / (kShoulderLine - kCrotch);
    return kCapT + (1.0f - kCapT) * (height - kShoulderLine) / (TopOfTorso(shape) - kShoulderLine);
}

// u = 0 is the front, 0.25 the +X side and 0.5 the back. lift pushes the outline outward by a
// fixed amount, for surfaces that lie over the skin.
glm::vec3 TorsoPoint(float t, float u, const Shape& shape, float lift) {
    const float y = HeightAt(t, shape);
    const TorsoSection sec = TorsoAt(y, shape);
    const float a = u * kTau;
    const float c = std::cos(a);
    const float x = (sec.width + lift) * Super(std::sin(a), 2.4f);
    float z = sec.centreZ + ((c >= 0.0f ? sec.front : sec.back) + lift) * Super(c, 2.4f);
    // Chest and belly relief belongs to the front half only. The test also keeps a negative c out
    // of the fractional power below, and skips the closed end rings, whose width is zero.
    if (c > 0.0f && sec.width > 0.0f) {
        const float mb = shape.body * BodyShare(y);
        const float pec = Muscle(0.0f, 0.007f, 0.026f, mb);
        // The chest muscles sit 0.076 either side of the middle at a half-width of 0.177 and move
        // out in proportion: a half-width of 0.232 puts them at about 0.1.
        const float dx = (std::abs(x) - 0.076f * sec.width / 0.177f) / 0.066f;
        z += pec * std::exp(-dx * dx) * PecHeight(y) * std::pow(c, 0.6f);
        z += Muscle(0.0f, 0.0f, 0.007f, mb) * Abs(x, y) * c * c;
    }
    return {x, y, z};
}

// Works up the spine, each Mix replacing part of the earlier result, so the order from hips to
// neck matters. Neck, shoulder and thigh are capped at 0.7, 0.55 and 0.5, so the trunk bones
// always keep a part. At x = 0 the choice of side has no effect, because both side blends are zero
// there.
Skin TorsoSkin(const glm::vec3& p) {
    const float y = p.y, ax = std::abs(p.x);
    const int side = p.x >= 0.0f ? 0 : 1;
    Skin k = Skin::Two(kHips, kSpine, Smooth(0.96f, 1.05f, y));
    k = Skin::Mix(k, Skin::One(kSpine1), Smooth(1.05f, 1.15f, y));
    k = Skin::Mix(k, Skin::One(kChest), Smooth(1.15f, 1.25f, y));
    k = Skin::Mix(k, Skin::One(kNeck), 0.7f * Smooth(1.41f, 1.48f, y));
    k = Skin::Mix(k, Skin::One(Sided(kLeftShoulder, side)),
                  0.55f * Smooth(0.10f, 0.18f, ax) * Smooth(1.25f, 1.36f, y));
    return Skin::Mix(k, Skin::One(Sided(kLeftUpperLeg, side)),
                     0.5f * Smooth(0.87f, 0.80f, y) * Smooth(0.02f, 0.10f, ax));
}

// Measured on one side only, which relies on the two legs having the same length.
float LegLength() {
    return glm::length(Ankle(0) - Hip(0));
}

float LegTopS(const Shape& shape) {
    return Muscle(0.06f, 0.08f, 0.11f, shape.leg);
}

// The sine of the turn is -1 at 0.75 and 1 at 0.25, the two sideways extremes of a ring, so the
// legs get mirrored answers.
float LegOuterU(int side) {
    return side == 0 ? 0.75f : 0.25f;
}

// s runs along the straight line from hip to ankle. lift is added after the ends are rounded, so a
// lifted surface stays open by that amount at the top instead of closing.
glm::vec3 LegPoint(int side, float v, float u, const Shape& shape, float lift) {
    const float s = LegS(v, shape);
    const Frame f(Ankle(side) - Hip(side), {0, 0, 1});
    const float a = u * kTau;
    const float r = LegRadiusAt(s, std::cos(a), std::sin(a) * SideSign(side), shape.leg) + lift;
    return Hip(side) + s * f.axis + f.Ring(u, r, r);
}

// One radius for the whole ring: the thigh and calf bumps are added at half strength instead of by
// direction. It leaves out the rounded ends, so it does not shrink to zero at the top as
// LegRadiusAt does.
float LegRadius(float s, const Shape& shape) {
    return LegBase(s, shape.leg) +
           0.5f * Muscle(0.0f, 0.006f, 0.022f, shape.leg) * Bump(s, 0.2f, 0.13f) +
           0.5f * Muscle(0.002f, 0.012f, 0.032f, shape.leg) * Bump(s, 0.49f, 0.1f);
}

// The top of the leg is shared equally with the hips and belongs fully to the thigh by s = 0.03,
// which keeps the groin smooth when the leg lifts. The knee blend is centred on 0.39 and the ankle
// follows from 0.745.
Skin LegSkin(int side, float s) {
    Skin k = Skin::Two(kHips, Sided(kLeftUpperLeg, side), 0.5f + 0.5f * Smooth(-0.08f, 0.03f, s));
    k = Skin::Mix(k, Skin::One(Sided(kLeftLowerLeg, side)), Smooth(0.35f, 0.43f, s));
    return Skin::Mix(k, Skin::One(Sided(kLeftFoot, side)), Smooth(0.745f, 0.79f, s));
}

}  // namespace characters
