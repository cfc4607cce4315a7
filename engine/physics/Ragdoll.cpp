/*
 * Turns a character's bone hierarchy into jointed physics bodies. A limb table gives each bone's
 * size, mass, parent and joint limits; the builder walks it once, putting a collider and a body on
 * each bone it finds, and a joint where the parent limb already has a body. The bodies start
 * kinematic, so the simulation does not move them until the caller clears that flag on the
 * returned pointers.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Parents come before their children, because Build links a limb only to bodies made earlier in
// the same pass.
std::vector<RagdollLimb> Ragdoll::Humanoid() {
    return {
        {"Hips", "Spine1", "", 0.14f, 10.0f, 0.0f, 0.0f},
        {"Spine1", "Neck", "Hips", 0.15f, 12.0f, 25.0f, 15.0f},
        {"Head", "", "Spine1", 0.12f, 4.0f, 35.0f, 30.0f},
        {"LeftUpperArm", "LeftLowerArm", "Spine1", 0.055f, 2.0f, 70.0f, 30.0f},
        {"LeftLowerArm", "LeftHand", "LeftUpperArm", 0.045f, 1.5f, 60.0f, 10.0f},
        {"RightUpperArm", "RightLowerArm", "Spine1", 0.055f, 2.0f, 70.0f, 30.0f},
        {"RightLowerArm", "RightHand", "RightUpperArm", 0.045f, 1.5f, 60.0f, 10.0f},
        {"LeftUpperLeg", "LeftLowerLeg", "Hips", 0.075f, 6.0f, 50.0f, 15.0f},
        {"LeftLowerLeg", "LeftFoot", "LeftUpperLeg", 0.06f, 4.0f, 60.0f, 5.0f},
        {"RightUpperLeg", "RightLowerLeg", "Hips", 0.075f, 6.0f, 50.0f, 15.0f},
        {"RightLowerLeg", "RightFoot", "RightUpperLeg", 0.06f, 4.0f, 60.0f, 5.0f},
    };
}

std::vector<Rigidbody*> Ragdoll::Build(GameObject* character, const std::vector<RagdollLimb>& limbs,
                                       int layer) {
    std::vector<Rigidbody*> bodies;
    std::map<std::string, Rigidbody*> byBone;
    if (!character) return bodies;
    for (const RagdollLimb& limb : limbs) {
        Transform* bone = character->transform()->FindInHierarchy(limb.bone);
        // A missing bone is skipped, so the result can be shorter than `limbs` and its indices
        // need not match.
        if (!bone) continue;
        GameObject* object = bone->gameObject();
        object->layer = layer;
        Transform* end =
            limb.end.empty() ? nullptr : character->transform()->FindInHierarchy(limb.end);
        // The limb's direction and length in the bone's own (unscaled) axes.
        glm::vec3 along(0.0f, 1.0f, 0.0f);
        float length = 0.0f;
        if (end) {
            const glm::vec3 d =
                glm::inverse(bone->rotation()) * (end->position() - bone->position());
            length = glm::length(d);
            // Coincident joints keep the default +Y, which avoids dividing by zero.
            if (length > 1e-4f) along = d / length;
        }
        // At radius 0.055 a limb needs a length above 0.11 to get a capsule.
        if (length > 2.0f * limb.radius) {
            auto* capsule = object->AddComponent<CapsuleCollider>();
            capsule->radius = limb.radius;
            capsule->height = length;
            capsule->center = along * (0.5f * length);
            capsule->orientation = glm::quat(glm::vec3(0, 1, 0), along);
        } else {
            auto* sphere = object->AddComponent<SphereCollider>();
            sphere->radius = limb.radius;
            // Offset by one radius, the sphere's surface touches the bone's origin: the head's
            // centre sits 0.12 along +Y.
            sphere->center = along * limb.radius;
        }
        auto* body = object->AddComponent<Rigidbody>();
        body->mass = limb.mass;
        body->isKinematic = true;
        body->drag = 0.05f;
        body->angularDrag = 0.3f;
        // Without a built parent the limb gets no joint, as with the root's empty parent name.
        if (auto parent = byBone.find(limb.parent); parent != byBone.end()) {
            auto* joint = object->AddComponent<CharacterJoint>();
            joint->connectedBody = parent->second;
            joint->axis = along;
            joint->swingLimit = limb.swingLimit;
            joint->twistLimit = limb.twistLimit;
        }
        byBone[limb.bone] = body;
        bodies.push_back(body);
    }
    return bodies;
}

}  // namespace engine
