// The training scene: the gym and the trainee.
#include "content/scenes/Characters.h"
#include "content/scenes/Gym.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/main/PopupCharacter.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Scene3D.h"
#include "engine/ui/UIDraw.h"
#include "game/character/ChangeAnimPlayerOnUI.h"
#include "game/character/ChangeEquipment.h"
#include "game/character/ControlBlendShape.h"
#include "game/character/ControlSkin.h"
#include "game/training/AnimTrainManager.h"

namespace {

using engine::GameObject;

// The object gets no parent, so the local position given here is also its world position. Each
// call makes its own material, which lets a caller change it afterwards without recolouring
// another prop.
GameObject* Prop(const std::string& name, engine::MeshRef mesh, glm::vec4 color, glm::vec3 at,
                 glm::vec3 euler = glm::vec3(0.0f)) {
    GameObject* o = GameObject::Create(name);
    auto material = std::make_shared<engine::Material>();
    material->name = name;
    material->baseColor = color;
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    o->transform()->localPosition = at;
    o->transform()->SetLocalEulerAngles(euler);
    return o;
}

// The set, with the generated wooden boards on a floor that brings no
// texture of its own.
gym::Gym BuildGym() {
    gym::Gym gym = gym::LoadGym(gym::GymFile());
    for (auto* part : gym.set->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Only a renderer on a node named exactly Floor, with a material but no texture, gets the
        // boards; an artist's textured floor stays as it is.
        if (part->gameObject()->name() != "Floor" || !part->material || part->material->texture)
            continue;
        // Without the sprite the floor keeps its plain material.
        if (auto sprite = engine::SpriteLibrary::Get("gym_floor")) {
            // The material is the set's, shared by every instance of it.
            auto floor = std::make_shared<engine::Material>(*part->material);
            floor->texture = sprite->texture;
            part->material = std::move(floor);
        }
    }
    return gym;
}

}  // namespace

// The trainee: dressed, shaped by the muscle values, training the selected
// part with the dumbbell of its level, standing in a stamina ring that
// dissolves as stamina runs out.
void BuildTrainee(engine::Transform* spot) {
    GameObject* trainee = characters::Instantiate("Player");
    // Without a model neither the trainee nor its stamina ring is made, while the gym, camera and
    // sun built before stay in place.
    if (!trainee) return;
    // The marker's world pose is copied rather than the trainee being parented to it, so moving
    // the marker later does not move the trainee.
    trainee->transform()->SetPosition(spot->position());
    trainee->transform()->SetRotation(spot->rotation());
    trainee->AddComponent<BaseCharacter>();
    auto* animator = trainee->AddComponent<engine::Animator>();
    animator->controller = characters::Controller("trainee");
    auto* equipment = trainee->AddComponent<ChangeEquipment>();
    equipment->Avatar = trainee;
    trainee->AddComponent<ControlSkin>()->isPlayer = true;
    auto* shape = trainee->AddComponent<ControlBlendShape>();
    // BodyOf returns null when the model has no skinned mesh on an object named Body, and that
    // null is stored here.
    shape->skinnedMesh = characters::BodyOf(trainee);

    auto* train = trainee->AddComponent<AnimTrainManager>();
    train->anim = animator;
    // One list serves all three exercises, so they share the same templates, and a dumbbell file
    // that exists is not read until its first instance is made.
    const std::vector<engine::TemplateRef> dumbbells = characters::Dumbbells();
    train->listExArm = {{"Curl", "ExArm0", dumbbells}};
    train->listExLeg = {{"Squat", "ExLeg0", dumbbells}};
    train->listExBody = {{"Press", "ExBody0", dumbbells}};

    GameObject* ring = Prop("StaminaRing", engine::Mesh::Cylinder(0.75f, 0.03f), {1, 1, 1, 1},
                            spot->position() + glm::vec3(0, 0.06f, 0));
    // The ring's renderer and the trainer hold the same material object, so whatever the trainer
    // changes through mat_lava shows on the ring. Prop made it for this ring alone, so nothing
    // else is affected.
    auto material = ring->GetComponent<engine::MeshRenderer>()->material;
    material->shader = engine::MaterialShader::LitDissolve;
    material->baseColor = {1.0f, 0.62f, 0.18f, 1.0f};
    train->mat_lava = material;
}

void BuildTrainingScene(engine::Scene&) {
    // The gym comes first because its markers supply the poses of the camera, the sun and the
    // trainee.
    const gym::Gym gym = BuildGym();

    GameObject* camera = GameObject::Create("MainCamera");
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->fieldOfView = 50.0f;
    cam->narrowestAspect = 9.0f / 16.0f;  // a tall phone sees as wide as a 16:9 one
    cam->clearColor = {0.45f, 0.62f, 0.90f, 1.0f};
    cam->cullingMask = kSceneLayers;
    const glm::vec3 from = gym.cameraSpot->transform()->position();
    const glm::vec3 to = gym.cameraTarget->transform()->position();
    camera->transform()->SetPosition(from);
    // Two markers at one point give no direction to look along, so the camera then keeps the
    // rotation it was created with.
    if (to != from) camera->transform()->LookAt(to);

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<engine::Light>();
    // Only the marker's rotation is taken; where it stands in the model does not matter.
    sun->transform()->SetRotation(gym.sun->transform()->rotation());

    BuildTrainee(gym.traineeSpot->transform());
}
