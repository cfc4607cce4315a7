#include "content/scenes/Arena.h"

#include <filesystem>
#include <string>

#include "content/scenes/Characters.h"
#include "content/scenes/main/PopupCharacter.h"
#include "engine/anim/Animator.h"
#include "engine/anim/GltfAsset.h"
#include "engine/anim/SkinnedPartsMerge.h"
#include "engine/core/Log.h"
#include "engine/particles/TextMesh3D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Scene3D.h"
#include "engine/render/VirtualCamera.h"
#include "game/character/Stitcher.h"
#include "game/core/GameFolders.h"
#include "game/presentation/BendText.h"
#include "game/tournament/CameraShake.h"
#include "game/tournament/RandomAnimKhanGia.h"
#include "game/tournament/RankRibbon.h"
#include "game/tournament/ZoomCameraLens.h"

namespace arena {
namespace {

using engine::GameObject;

// The set's parts that bodies land on or bounce off; each gets a box the
// size of its mesh.
const char* const kSolids[] = {"Ground", "Stage", "RackLeft", "RackRight", "Barrier",
                               "Tier0",  "Tier1", "Tier2",    "BackWall"};
constexpr int kLanePoints = 4;
constexpr int kSeats = 12;
// What the fans wear, seat by seat round the lists, so no two neighbours
// look alike.
const char* const kCrowdHair[] = {"hair_short", "hair_mohawk", "hair_ponytail", "hair_buzz",
                                  "hair_braids"};
const char* const kCrowdTrousers[] = {"trouser_shorts", "trouser_sweatpants", "trouser_tights",
                                      "trouser_kilt", "trouser_overalls"};

// The set, generated at build time (tools/arena); its empty nodes mark the
// places the match needs.
GameObject* LoadSet() {
    const auto file = GameFolders::AssetDir() / "arena" / "arena.glb";
    const auto asset = engine::GltfAsset::Load(file);
    if (!asset) return GameObject::Create("Arena");
    return engine::Instantiate(asset->Template());
}

// A named place of the set; a place the set lacks is reported and stands at
// the origin, so the match still has something to hold.
GameObject* Place(GameObject* set, const std::string& name) {
    if (engine::Transform* t = set->transform()->FindInHierarchy(name)) return t->gameObject();
    engine::Log::Error("arena: the set has no " + name);
    return GameObject::Create(name, set->transform());
}

void AddSolids(GameObject* set) {
    for (const char* name : kSolids) {
        engine::Transform* part = set->transform()->FindInHierarchy(name);
        auto* renderer = part ? part->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!renderer || !renderer->mesh) continue;
        const engine::Bounds& b = renderer->mesh->bounds();
        auto* box = part->gameObject()->AddComponent<engine::BoxCollider>();
        box->center = (b.min + b.max) * 0.5f;
        box->size = b.max - b.min;
    }
}

GameObject* AddCamera(GameObject* set) {
    // The virtual camera holds the shot; the real camera follows it.
    GameObject* lens = GameObject::Create("MainCamera");
    auto* cam = lens->AddComponent<engine::Camera>();
    cam->clearColor = {0.30f, 0.45f, 0.78f, 1.0f};
    cam->cullingMask = kSceneLayers;
    cam->narrowestAspect = 9.0f / 16.0f;  // a tall phone sees as wide as a 16:9 one
    GameObject* camera = GameObject::Create("MatchCamera");
    camera->transform()->SetPosition(Place(set, "CameraSpot")->transform()->position());
    camera->transform()->LookAt(Place(set, "CameraTarget")->transform()->position());
    auto* virtualCamera = camera->AddComponent<engine::VirtualCamera>();
    virtualCamera->output = cam;
    camera->AddComponent<ZoomCameraLens>();
    camera->AddComponent<CameraShake>();

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->shadowDistance = 30.0f;
    sun->transform()->SetLocalEulerAngles({52, -28, 0});
    return camera;
}

// A line of lettering curved round the arena, its ends towards the camera.
engine::TextMesh3D* CurvedSign(const std::string& name, const std::string& text, glm::vec3 at,
                               float size, glm::vec4 color, float radius, float spread) {
    GameObject* sign = GameObject::Create(name);
    sign->transform()->SetPosition(at);
    auto* label = sign->AddComponent<engine::TextMesh3D>();
    label->text = text;
    label->fontSize = size;
    label->resolution = 128;
    label->color = color;
    label->outlineWidth = size * 0.08f;
    label->outlineColor = {0.08f, 0.1f, 0.2f, 0.9f};
    auto* bend = sign->AddComponent<BendText>();
    bend->flip = true;
    bend->radius = radius;
    bend->spread = spread;
    return label;
}

// The arena's name above the pennants on the back wall, and over it the
// rank ribbon.
void AddSigns() {
    // The spreads make each line's arc about as long as the line is wide,
    // so the letters keep their spacing.
    CurvedSign("BannerText", "KEG TOSS CHAMPIONSHIP", {0.0f, 5.6f, 11.3f}, 0.45f,
               {1.0f, 0.84f, 0.3f, 1.0f}, 8.0f, 48.0f);
    engine::TextMesh3D* rank = CurvedSign("RankRibbon", "RANK 1", {0.0f, 6.55f, 11.3f}, 0.45f,
                                          {1.0f, 1.0f, 1.0f, 1.0f}, 6.0f, 16.0f);
    rank->gameObject()->AddComponent<RankRibbon>()->txtRank = rank;
}

ThrowLane Lane(GameObject* set, const std::string& side) {
    ThrowLane lane;
    lane.stand = Place(set, side + "Stand");
    for (int i = 0; i < kLanePoints; ++i)
        lane.points.push_back(Place(set, side + "Point" + std::to_string(i)));
    return lane;
}

// A spectator's body: a hull that kegs hit, around the limbs that fall.
// The hull falls too; it is about as thick as the fallen figure, so a later
// keg that lands on the heap rests on it where it would on the limbs.
void AddRagdoll(GameObject* fan) {
    fan->layer = kSpectatorLayer;
    auto* hull = fan->AddComponent<engine::CapsuleCollider>();
    hull->radius = 0.2f;
    hull->height = 1.75f;
    hull->center = {0, 0.875f, 0};
    auto* body = fan->AddComponent<engine::Rigidbody>();
    body->mass = 20.0f;
    body->drag = 0.2f;
    body->angularDrag = 0.8f;  // lies still instead of rolling away
    body->isKinematic = true;
    engine::Ragdoll::Build(fan, engine::Ragdoll::Humanoid(), kRagdollLayer);
}

void Dress(GameObject* fan, int seat) {
    DataCostume wardrobe;
    wardrobe.listHair.push_back({kCrowdHair[seat % 5], "", nullptr});
    wardrobe.listTrouser.push_back({kCrowdTrousers[(seat * 2 + 1) % 5], "", nullptr});
    characters::LoadCostumes(wardrobe);
    Stitcher stitcher;
    for (const ItemCostume* item : {&wardrobe.listHair[0], &wardrobe.listTrouser[0]}) {
        if (!item->objPrefabs) continue;
        // The costume's own copy is only a source for the stitch.
        GameObject* copy = engine::Instantiate(item->objPrefabs);
        stitcher.Stitch(copy, fan);
        engine::Destroy(copy);
    }
}

std::vector<GameObject*> Crowd(GameObject* set) {
    std::vector<GameObject*> crowd;
    engine::SkinnedPartsMerge merge;
    for (int i = 0; i < kSeats; ++i) {
        const glm::vec3 seat = Place(set, "Seat" + std::to_string(i))->transform()->position();
        GameObject* fan = characters::Instantiate("Spectator" + std::to_string(i));
        if (!fan) break;
        fan->transform()->localPosition = seat;
        fan->transform()->SetLocalEulerAngles({0, 180, 0});  // faces the stage
        Dress(fan, i);
        // A fan is never reshaped, so body, face and clothes can be one draw.
        merge.Merge(fan, "Figure");
        fan->AddComponent<engine::Animator>()->controller = characters::Controller("crowd");
        AddRagdoll(fan);
        fan->AddComponent<RandomAnimKhanGia>();
        crowd.push_back(fan);
    }
    return crowd;
}

}  // namespace

Arena BuildArena(engine::Scene&) {
    // A spectator's hull and its limbs overlap: they must not push apart.
    engine::Physics::IgnoreLayerCollision(kSpectatorLayer, kRagdollLayer);

    GameObject* set = LoadSet();
    AddSolids(set);
    Arena arena;
    arena.camera = AddCamera(set);
    arena.player = Lane(set, "Player");
    arena.enemy = Lane(set, "Enemy");
    arena.crowd = Crowd(set);
    AddSigns();
    return arena;
}

}  // namespace arena
