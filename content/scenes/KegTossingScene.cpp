// The keg tossing scene: the arena with its camera and crowd, the two
// throwers on their stands with their kegs, and the referee.
#include "content/scenes/Arena.h"
#include "content/scenes/Characters.h"
#include "content/scenes/Effects.h"
#include "content/scenes/Scenes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Scene3D.h"
#include "game/character/ChangeEquipment.h"
#include "game/character/ControlBlendShape.h"
#include "game/character/ControlSkin.h"
#include "game/tournament/CameraShake.h"
#include "game/tournament/KegTossingController.h"
#include "game/tournament/ThrowKeg.h"
#include "game/tournament/ZoomCameraLens.h"

namespace {

using engine::GameObject;

// The opponent's skill profiles, weakest first (percent of throwing one
// level below its level, at it, and one above); the balance is made for
// exactly these (content/balance/README.md).
const std::vector<SkillLevel> kSkillLevels = {
    {{60, 35, 5}},  {{50, 42, 8}},  {{42, 46, 12}}, {{35, 50, 15}}, {{30, 50, 20}},
    {{25, 50, 25}}, {{20, 50, 30}}, {{16, 50, 34}}, {{12, 50, 38}}, {{8, 50, 42}},
};

// A keg held at the thrower's keg socket: a body for physics once it lands,
// and its weight label as its first child. The label sits on the end of the
// keg's spin axis that faces the camera, so it stays in view as the keg
// turns over in flight.
GameObject* Keg(const std::string& name, engine::Transform* socket,
                const std::vector<engine::MeshRef>& meshes) {
    // The keg's rest position in the hand is 0.1 above its holder, so the
    // holder sits that far below the socket.
    GameObject* holder = GameObject::Create(name + "Holder", socket);
    holder->transform()->localPosition = {0.0f, -0.1f, 0.0f};
    GameObject* keg = GameObject::Create(name, holder->transform());
    keg->layer = arena::kKegLayer;
    auto* label =
        GameObject::Create("txtWeight", keg->transform())->AddComponent<engine::TextMesh3D>();
    label->text = "20";
    label->fontSize = 0.3f;
    label->color = {1.0f, 0.92f, 0.55f, 1.0f};
    label->outlineWidth = 0.02f;
    label->faceCamera = true;
    label->transform()->localPosition = {-0.45f, 0.0f, 0.0f};
    keg->AddComponent<engine::MeshRenderer>(meshes.empty() ? nullptr : meshes.front(), nullptr);
    auto* shape = keg->AddComponent<engine::CapsuleCollider>();
    shape->radius = 0.19f;
    shape->height = 0.5f;
    auto* body = keg->AddComponent<engine::Rigidbody>();
    body->mass = 30.0f;
    body->isKinematic = true;
    return keg;
}

// One thrower on its stand, dressed as the player or as the tournament
// row's opponent, with its keg and its flight points.
ThrowKeg* Thrower(const std::string& name, const arena::ThrowLane& lane, bool isPlayer,
                  const std::vector<engine::MeshRef>& meshes, CameraShake* cameraShake) {
    GameObject* character = characters::Instantiate(name);
    if (!character) return nullptr;
    character->transform()->SetParent(lane.stand->transform(), false);
    auto* animator = character->AddComponent<engine::Animator>();
    animator->controller = characters::Controller("thrower");
    character->AddComponent<ChangeEquipment>()->Avatar = character;
    character->AddComponent<ControlSkin>()->isPlayer = isPlayer;
    // Only the player's body follows the player's muscles.
    if (isPlayer)
        character->AddComponent<ControlBlendShape>()->skinnedMesh = characters::BodyOf(character);

    engine::Transform* socket = character->transform()->FindInHierarchy("KegSocket");
    if (!socket) socket = character->transform();
    auto* side = character->AddComponent<ThrowKeg>();
    side->isPlayer = isPlayer;
    side->anim = animator;
    side->objKeg = Keg(name + "Keg", socket, meshes);
    side->targetFollow = socket;
    side->listPoints = lane.points;
    // Fast off the hands, slowest over the top, quickening into the landing.
    side->curve = engine::AnimationCurve(
        {{0.0f, 0.0f, 0.0f, 1.8f}, {0.5f, 0.58f, 0.7f, 0.7f}, {1.0f, 1.0f, 1.1f, 0.0f}});
    side->cameraShake = cameraShake;
    character->AddComponent<EventAnimKegTossing>()->throwKeg = side;
    return side;
}

// Three bursts around the player's stand, fired on a win.
std::vector<GameObject*> Celebration(const arena::ThrowLane& lane) {
    const EffectTemplates effects = MakeEffectTemplates();
    std::vector<GameObject*> out;
    const glm::vec3 at = lane.stand->transform()->position();
    const glm::vec3 offsets[] = {{-0.8f, 1.6f, 0.4f}, {0.0f, 2.3f, 0.6f}, {0.8f, 1.6f, 0.4f}};
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* fx = engine::Instantiate(effects.byId[2 + i], at + offsets[i],
                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        fx->SetActive(false);
        out.push_back(fx);
    }
    return out;
}

}  // namespace

void BuildKegTossingScene(engine::Scene& scene) {
    const arena::Arena arena = arena::BuildArena(scene);
    const std::vector<engine::MeshRef> kegs = characters::KegMeshes();

    auto* referee =
        GameObject::Create("KegTossingController")->AddComponent<KegTossingController>();
    auto* shake = arena.camera ? arena.camera->GetComponent<CameraShake>() : nullptr;
    referee->zoomCam = arena.camera ? arena.camera->GetComponent<ZoomCameraLens>() : nullptr;
    referee->KegPlayer = Thrower("PlayerThrower", arena.player, true, kegs, shake);
    referee->KegEnemy = Thrower("EnemyThrower", arena.enemy, false, kegs, shake);
    referee->skillLevels = kSkillLevels;
    referee->meshKeg = kegs;
    referee->objFxWin = Celebration(arena.player);
}
