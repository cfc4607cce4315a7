#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Rigidbody;

// One limb of a rag doll: a capsule from a bone's joint to the joint of
// `end` (a sphere around the bone when `end` is empty), joined to the limb
// of `parent`.
struct RagdollLimb {
    std::string bone;
    std::string end;
    std::string parent;  // empty for the root limb
    float radius = 0.1f;
    float mass = 1.0f;
    float swingLimit = 40.0f;  // degrees
    float twistLimit = 15.0f;
};

// Rag dolls from rigid bodies and joints on a skinned character's bones.
// Each body sits on its bone's own object, so while the bodies are
// kinematic they follow the animated bones, and once they are dynamic the
// physics step moves the bones (switch the animator off then).
struct Ragdoll {
    // A humanoid of the usual bone names (Hips, Spine1, Neck, Head,
    // Left/Right UpperArm, LowerArm, Hand, UpperLeg, LowerLeg, Foot) for a
    // figure about 1.8 m tall.
    static std::vector<RagdollLimb> Humanoid();

    // Adds the limbs' bodies (kinematic), colliders and joints under
    // `character` on `layer`, measured from the current pose. Limbs whose
    // bones are missing are skipped. Returns the bodies, parents first.
    static std::vector<Rigidbody*> Build(GameObject* character,
                                         const std::vector<RagdollLimb>& limbs, int layer);
};

}  // namespace engine
