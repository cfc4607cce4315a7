#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// The one entry point for the game's reward effects; every effect comes from
// the object pool.
class EffectManager : public engine::Component {
public:
    static inline engine::Ref<EffectManager> instance;

    engine::TemplateRef fxIncomeMoney;        // the money stream
    std::vector<engine::TemplateRef> listFx;  // by effect id

    // An effect at a transform's or a point's world position, under a parent
    // when one is given (keeping its world placement).
    engine::GameObject* SpawnFx(int idFx, engine::Transform* target, engine::Transform* parent);
    engine::GameObject* SpawnFx(int idFx, const glm::vec3& target, engine::Transform* parent);
    // A money stream from the parent's position to the target; the action
    // runs when its first coin arrives.
    engine::GameObject* SpawnFxIncomeMoney(engine::Transform* target, engine::Transform* parrent,
                                           std::function<void()> _actionCompelte);

protected:
    void Awake() override;
    void Start() override;
};
