#pragma once

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "game/character/Stitcher.h"

// Binds costumes and dumbbells onto the character's skeleton.
class ChangeEquipment : public engine::Component {
public:
    engine::GameObject* Avatar = nullptr;  // the root of the skeleton and meshes
    Stitcher stitcher;

    // Destroys the given object if there is one.
    void RemoveObject(engine::GameObject* objAssign);
    // A copy of the template bound onto the avatar, or none for no template.
    engine::GameObject* AssignNewObject(const engine::TemplateRef& objBorn,
                                        engine::GameObject* unused = nullptr);
};
