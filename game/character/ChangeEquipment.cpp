#include "game/character/ChangeEquipment.h"

#include "engine/core/GameObject.h"

void ChangeEquipment::RemoveObject(engine::GameObject* objAssign) {
    if (objAssign) engine::Destroy(objAssign);
}

engine::GameObject* ChangeEquipment::AssignNewObject(const engine::TemplateRef& objBorn,
                                                     engine::GameObject*) {
    if (!objBorn || !Avatar) return nullptr;
    // A temporary copy is stitched, then thrown away; it never shows, being
    // destroyed before the frame is drawn.
    engine::GameObject* copy = engine::Instantiate(objBorn);
    engine::GameObject* stitched = stitcher.Stitch(copy, Avatar);
    engine::Destroy(copy);
    return stitched;
}
