#include "content/scenes/Arena.h"

#include <string>

#include "content/scenes/Characters.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Scene3D.h"
#include "engine/render/VirtualCamera.h"
#include "game/tournament/CameraShake.h"
#include "game/tournament/RandomAnimKhanGia.h"
#include "game/tournament/ZoomCameraLens.h"

namespace arena {
namespace {

using engine::GameObject;

GameObject* Marker(const std::string& name, const glm::vec3& at, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent ? parent->transform() : nullptr);
    o->transform()->localPosition = at;
    return o;
}

GameObject* Block(const std::string& name, const glm::vec3& size, const glm::vec4& color,
                  const glm::vec3& at) {
    GameObject* o = Marker(name, at);
    auto material = std::make_shared<engine::Material>();
    material->name = name;
    material->baseColor = color;
    o->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(size), std::move(material));
    o->AddComponent<engine::BoxCollider>()->size = size;
    return o;
}

ThrowLane Lane(const std::string& side, float x) {
    ThrowLane lane;
    lane.stand = Marker(side + "Stand", {x, 0.4f, 0.0f});
    const glm::vec3 points[] = {
        {x, 1.9f, 0.3f},   // release
        {x, 4.6f, 3.4f},   // top of a good throw
        {x, 0.55f, 2.2f},  // a failed throw drops short
        {x, 1.9f, 6.4f},   // a good throw comes down on the front row
    };
    for (int i = 0; i < 4; ++i)
        lane.points.push_back(Marker(side + "Point" + std::to_string(i), points[i]));
    return lane;
}

// A spectator's body: a hull that kegs hit, around the limbs that fall.
void AddRagdoll(GameObject* fan) {
    fan->layer = kSpectatorLayer;
    auto* hull = fan->AddComponent<engine::CapsuleCollider>();
    hull->radius = 0.3f;
    hull->height = 1.8f;
    hull->center = {0, 0.9f, 0};
    auto* body = fan->AddComponent<engine::Rigidbody>();
    body->mass = 20.0f;
    body->isKinematic = true;
    engine::Ragdoll::Build(fan, engine::Ragdoll::Humanoid(), kRagdollLayer);
}

}  // namespace

Arena BuildArena(engine::Scene&) {
    Arena arena;
    // A spectator's hull and its limbs overlap: they must not push apart.
    engine::Physics::IgnoreLayerCollision(kSpectatorLayer, kRagdollLayer);

    // The virtual camera holds the shot; the real camera follows it.
    GameObject* lens = Marker("MainCamera", {});
    auto* cam = lens->AddComponent<engine::Camera>();
    cam->clearColor = {0.16f, 0.20f, 0.36f, 1.0f};
    GameObject* camera = Marker("MatchCamera", {-1.6f, 3.1f, -5.2f});
    camera->transform()->LookAt({0.0f, 1.6f, 4.0f});
    auto* virtualCamera = camera->AddComponent<engine::VirtualCamera>();
    virtualCamera->output = cam;
    camera->AddComponent<ZoomCameraLens>();
    camera->AddComponent<CameraShake>();
    arena.camera = camera;

    GameObject* sun = Marker("Sun", {});
    sun->AddComponent<engine::Light>();
    sun->transform()->SetLocalEulerAngles({55, -25, 0});

    Block("Ground", {30, 0.2f, 30}, {0.36f, 0.52f, 0.30f, 1}, {0, -0.1f, 4});
    Block("Stage", {5, 0.4f, 2.4f}, {0.62f, 0.42f, 0.26f, 1}, {0, 0.2f, 0});
    Block("Stand", {12, 0.6f, 2.4f}, {0.40f, 0.42f, 0.50f, 1}, {0, 0.3f, 9.0f});

    arena.player = Lane("Player", -1.1f);
    arena.enemy = Lane("Enemy", 1.1f);

    const glm::vec3 spots[] = {{-3.0f, 0, 7.0f},   {-1.1f, 0, 7.0f},    {1.1f, 0, 7.0f},
                               {3.0f, 0, 7.0f},    {-4.0f, 0.6f, 9.0f}, {-1.5f, 0.6f, 9.0f},
                               {1.5f, 0.6f, 9.0f}, {4.0f, 0.6f, 9.0f}};
    int n = 0;
    for (const glm::vec3& spot : spots) {
        GameObject* fan = characters::Instantiate("Spectator" + std::to_string(n++));
        if (!fan) break;
        fan->transform()->localPosition = spot;
        fan->transform()->SetLocalEulerAngles({0, 180, 0});  // faces the stage
        fan->AddComponent<engine::Animator>()->controller = characters::Controller("crowd");
        AddRagdoll(fan);
        fan->AddComponent<RandomAnimKhanGia>();
        arena.crowd.push_back(fan);
    }
    return arena;
}

}  // namespace arena
