/*
 * Assembles interface objects in two steps: Canvas, Rect and Fill create an object and its place,
 * while Image, Sliced, Label and MakeButton add components to an object the caller hands in. Those
 * four return the component they added, so the caller can go on tuning it. A button's image has to
 * be added before MakeButton, which widens that image's press area.
 */
#include "content/scenes/UiKit.h"

#include "engine/ui/UIDraw.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/CanvasReferenceScaler.h"

namespace ui {

engine::GameObject* Canvas(const std::string& name, int sortingOrder) {
    engine::GameObject* o = engine::CreateUIObject(name);
    MakeCanvas(o, sortingOrder);
    return o;
}

void MakeCanvas(engine::GameObject* root, int sortingOrder) {
    root->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    root->AddComponent<CanvasReferenceScaler>();  // tall phones and tablets
}

engine::GameObject* Rect(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                         glm::vec2 position, glm::vec2 size) {
    engine::GameObject* o = engine::CreateUIObject(name, parent);
    engine::RectTransform* r = engine::RectOf(o);
    r->Anchor(anchor, position, size);
    // With the pivot on the anchor, position {0, 0} sets the rectangle flush: anchor {1, 1} lays
    // its own {1, 1} corner on the parent's.
    r->pivot = anchor;
    return o;
}

engine::GameObject* Fill(const std::string& name, engine::Transform* parent, float inset) {
    engine::GameObject* o = engine::CreateUIObject(name, parent);
    engine::RectOf(o)->Stretch(inset);
    return o;
}

engine::Image* Image(engine::GameObject* on, const std::string& sprite, glm::vec4 color) {
    auto* img = on->AddComponent<engine::Image>();
    // An empty name skips the lookup and leaves the sprite the component came with.
    if (!sprite.empty()) img->sprite = engine::SpriteLibrary::Get(sprite);
    img->color = color;
    img->preserveAspect = true;
    return img;
}

engine::Image* Sliced(engine::GameObject* on, const std::string& sprite, glm::vec4 color) {
    auto* img = on->AddComponent<engine::Image>();
    img->sprite = engine::SpriteLibrary::Get(sprite);
    img->type = engine::Image::Type::Sliced;
    img->color = color;
    return img;
}

engine::Text* Label(engine::GameObject* on, const std::string& text, int size, glm::vec4 color,
                    engine::Text::HAlign align) {
    auto* t = on->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    // The outline grows with the letters: size 42 gives 3 units, size 70 gives 5.
    t->outlineWidth = size / 14.0f;
    t->outlineColor = kShadow;
    return t;
}

engine::Button* MakeButton(engine::GameObject* o, engine::Image* face) {
    if (face) face->minimumHitSize = {kThumb, kThumb};
    auto* button = o->AddComponent<engine::Button>();
    o->AddComponent<AnimButton>();
    return button;
}

}  // namespace ui
