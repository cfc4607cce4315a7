// The training scene: the gym and the trainee.
#include "content/scenes/Characters.h"
#include "content/scenes/Scenes.h"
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

void BuildGym() {
    // Floor: the generated wooden gym floor, tiled.
    GameObject* floor = Prop("Floor", engine::Mesh::Plane({14, 14}), {1, 1, 1, 1}, {0, 0, 0});
    if (auto sprite = engine::SpriteLibrary::Get("gym_floor"))
        floor->GetComponent<engine::MeshRenderer>()->material->texture = sprite->texture;

    // Back wall with a stripe, and two side walls at an angle.
    Prop("WallBack", engine::Mesh::Box({14, 7, 0.3f}), {0.55f, 0.70f, 0.93f, 1}, {0, 3.5f, 4});
    Prop("WallStripe", engine::Mesh::Box({14, 0.5f, 0.32f}), {1.0f, 0.62f, 0.22f, 1},
         {0, 1.2f, 3.98f});
    Prop("WallLeft", engine::Mesh::Box({0.3f, 7, 10}), {0.47f, 0.62f, 0.88f, 1}, {-5.5f, 3.5f, 0},
         {0, -12, 0});
    Prop("WallRight", engine::Mesh::Box({0.3f, 7, 10}), {0.47f, 0.62f, 0.88f, 1}, {5.5f, 3.5f, 0},
         {0, 12, 0});

    // A mat under the trainee.
    Prop("Mat", engine::Mesh::Box({2.2f, 0.05f, 2.2f}), {0.92f, 0.32f, 0.36f, 1}, {0, 0.025f, 0});

    // A weight rack on the left, a bench on the right.
    Prop("RackFrame", engine::Mesh::Box({0.12f, 1.6f, 0.12f}), {0.25f, 0.25f, 0.3f, 1},
         {-3.2f, 0.8f, 2.6f});
    Prop("RackFrame2", engine::Mesh::Box({0.12f, 1.6f, 0.12f}), {0.25f, 0.25f, 0.3f, 1},
         {-1.8f, 0.8f, 2.6f});
    for (int i = 0; i < 3; ++i) {
        const float y = 0.35f + 0.5f * static_cast<float>(i);
        Prop("RackBar", engine::Mesh::Cylinder(0.04f, 1.5f), {0.7f, 0.7f, 0.75f, 1},
             {-2.5f, y, 2.6f}, {0, 0, 90});
        for (float x : {-3.0f, -2.0f})
            Prop("Plate", engine::Mesh::Cylinder(0.2f - 0.03f * static_cast<float>(i), 0.12f),
                 {0.15f, 0.15f, 0.18f, 1}, {x, y, 2.6f}, {0, 0, 90});
    }
    Prop("BenchSeat", engine::Mesh::Box({1.6f, 0.15f, 0.45f}), {0.2f, 0.22f, 0.3f, 1},
         {2.7f, 0.5f, 2.2f}, {0, -20, 0});
    Prop("BenchLeg", engine::Mesh::Box({0.1f, 0.45f, 0.4f}), {0.6f, 0.6f, 0.65f, 1},
         {2.1f, 0.22f, 2.4f}, {0, -20, 0});
    Prop("BenchLeg2", engine::Mesh::Box({0.1f, 0.45f, 0.4f}), {0.6f, 0.6f, 0.65f, 1},
         {3.3f, 0.22f, 2.0f}, {0, -20, 0});
    Prop("Ball", engine::Mesh::Sphere(0.35f), {0.98f, 0.78f, 0.2f, 1}, {3.4f, 0.35f, 0.6f});
}

}  // namespace

// The trainee: dressed, shaped by the muscle values, training the selected
// part with the dumbbell of its level, standing in a stamina ring that
// dissolves as stamina runs out.
void BuildTrainee() {
    GameObject* trainee = characters::Instantiate("Player");
    if (!trainee) return;
    trainee->transform()->SetLocalEulerAngles({0, 180, 0});  // faces the camera
    trainee->AddComponent<BaseCharacter>();
    auto* animator = trainee->AddComponent<engine::Animator>();
    animator->controller = characters::Controller("trainee");
    auto* equipment = trainee->AddComponent<ChangeEquipment>();
    equipment->Avatar = trainee;
    trainee->AddComponent<ControlSkin>()->isPlayer = true;
    auto* shape = trainee->AddComponent<ControlBlendShape>();
    shape->skinnedMesh = characters::BodyOf(trainee);

    auto* train = trainee->AddComponent<AnimTrainManager>();
    train->anim = animator;
    const std::vector<engine::TemplateRef> dumbbells = characters::Dumbbells();
    train->listExArm = {{"Curl", "ExArm0", dumbbells}};
    train->listExLeg = {{"Squat", "ExLeg0", dumbbells}};
    train->listExBody = {{"Press", "ExBody0", dumbbells}};

    GameObject* ring =
        Prop("StaminaRing", engine::Mesh::Cylinder(0.75f, 0.03f), {1, 1, 1, 1}, {0, 0.06f, 0});
    auto material = ring->GetComponent<engine::MeshRenderer>()->material;
    material->shader = engine::MaterialShader::LitDissolve;
    material->baseColor = {1.0f, 0.62f, 0.18f, 1.0f};
    train->mat_lava = material;
}

void BuildTrainingScene(engine::Scene&) {
    GameObject* camera = GameObject::Create("MainCamera");
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->fieldOfView = 50.0f;
    cam->narrowestAspect = 9.0f / 16.0f;  // a tall phone sees as wide as a 16:9 one
    cam->clearColor = {0.45f, 0.62f, 0.90f, 1.0f};
    camera->transform()->localPosition = {0.0f, 2.1f, -5.4f};
    camera->transform()->LookAt({0.0f, 1.05f, 0.4f});

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<engine::Light>();
    sun->transform()->SetLocalEulerAngles({50, -30, 0});

    BuildGym();
    BuildTrainee();
}
