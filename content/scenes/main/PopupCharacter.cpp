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
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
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

// The size the character is filmed at on a spot: twice the pixels the spot
// covers once its popup has settled, so that shrinking the picture smooths
// its edges, but never more than its layout size (the picture of a large
// screen). A popup popping in is drawn smaller for a moment, so the spot's
// laid-out size counts, not its corners. The layout size before the first
// layout.
glm::ivec2 FilmSize(GameObject* spot) {
    const glm::ivec2 layoutSize(kPictureWidth, kPictureHeight);
    const engine::RectTransform* rect = engine::RectOf(spot);
    if (!rect || rect->size().x <= 0.0f || rect->size().y <= 0.0f) return layoutSize;
    float scale = 1.0f;
    for (engine::Transform* t = spot->transform(); t; t = t->parent()) {
        if (const auto* canvas = t->gameObject()->GetComponent<engine::Canvas>()) {
            scale = canvas->scaleFactor;
            break;
        }
    }
    const glm::ivec2 shown = glm::ivec2(glm::round(rect->size() * scale));
    return glm::clamp(2 * shown, glm::ivec2(1), layoutSize);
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

    // Given its size when a popup shows it and its memory back when the
    // popup hides (see StandOn): the gym never pays for it.
    auto picture = std::make_shared<engine::RenderTexture>(1, 1, "PopupCharacter");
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
    popup->eventShow.AddListener([lens, spot] {
        const glm::ivec2 size = FilmSize(spot);
        lens->targetTexture->Resize(size.x, size.y);
        lens->SetEnabled(true);
    });
    popup->eventHide.AddListener([lens] {
        lens->SetEnabled(false);
        lens->targetTexture->Resize(1, 1);
    });
}
