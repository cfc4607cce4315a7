// The character that stands on the tournament popups: the player's own
// trainee, dressed and shaped like the one in the gym, filmed by its own
// camera into a picture the popups show. It stands far off to one side on a
// layer of its own, so no scene camera ever sees it.
#include "content/scenes/main/PopupCharacter.h"

#include "content/scenes/Characters.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Scene3D.h"
#include "game/character/ChangeAnimPlayerOnUI.h"
#include "game/character/ChangeEquipment.h"
#include "game/character/ControlBlendShape.h"
#include "game/character/ControlSkin.h"
#include "game/core/BaseUI.h"

using engine::GameObject;

namespace {

constexpr glm::vec3 kStage{-200.0f, 0.0f, 0.0f};
constexpr int kPictureWidth = 360, kPictureHeight = 480;

void SetLayerRecursively(GameObject* object, int layer) {
    object->layer = layer;
    for (engine::Transform* child : object->transform()->children())
        SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace

PopupCharacter BuildPopupCharacter() {
    GameObject* character = characters::Instantiate("PopupCharacter");
    if (!character) return {};
    character->transform()->localPosition = kStage;
    character->transform()->SetLocalEulerAngles({0, 180, 0});  // faces its camera
    auto* animator = character->AddComponent<engine::Animator>();
    animator->controller = characters::Controller("popup");
    character->AddComponent<ChangeAnimPlayerOnUI>();
    character->AddComponent<ChangeEquipment>()->Avatar = character;
    character->AddComponent<ControlSkin>()->isPlayer = true;
    character->AddComponent<ControlBlendShape>()->skinnedMesh = characters::BodyOf(character);
    SetLayerRecursively(character, kPopupCharacterLayer);

    auto picture =
        std::make_shared<engine::RenderTexture>(kPictureWidth, kPictureHeight, "PopupCharacter");
    GameObject* cameraObject = GameObject::Create("PopupCharacterCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 32.0f;
    camera->clearColor = {0.0f, 0.0f, 0.0f, 0.0f};  // the popup shows through
    camera->cullingMask = 1u << kPopupCharacterLayer;
    camera->targetTexture = picture;
    camera->SetEnabled(false);  // until a popup it stands on is shown
    cameraObject->transform()->localPosition = kStage + glm::vec3(0.0f, 1.05f, -4.0f);
    cameraObject->transform()->LookAt(kStage + glm::vec3(0.0f, 0.95f, 0.0f));

    GameObject* lightObject = GameObject::Create("PopupCharacterLight");
    auto* light = lightObject->AddComponent<engine::Light>();
    light->cullingMask = 1u << kPopupCharacterLayer;
    light->shadows = false;
    lightObject->transform()->SetLocalEulerAngles({35, -25, 0});

    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "PopupCharacter";
    sprite->texture = picture->texture();
    sprite->size = {static_cast<float>(kPictureWidth), static_cast<float>(kPictureHeight)};
    return {sprite, camera};
}

void PopupCharacter::StandOn(GameObject* spot, BaseUI* popup) const {
    if (!picture) return;
    spot->AddComponent<engine::Image>()->sprite = picture;
    engine::Camera* lens = camera;
    popup->eventShow.AddListener([lens] { lens->SetEnabled(true); });
    popup->eventHide.AddListener([lens] { lens->SetEnabled(false); });
}
