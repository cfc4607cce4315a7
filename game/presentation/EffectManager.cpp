/*
 * Takes effects from the object pool and places them in the world. The transform overload of
 * SpawnFx resolves to a position and hands over to the point overload, while the money stream also
 * passes its target and callback to the ParticleMoveTarget on the pooled object. Callers must
 * expect null when a target, id or template is missing.
 */
#include "game/presentation/EffectManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/SCR_Pool.h"
#include "game/presentation/ParticleMoveTarget.h"

void EffectManager::Awake() {
    instance = this;
}

void EffectManager::Start() {
    SCR_Pool::Flush();
}

engine::GameObject* EffectManager::SpawnFx(int idFx, engine::Transform* target,
                                           engine::Transform* parent) {
    return target ? SpawnFx(idFx, target->position(), parent) : nullptr;
}

engine::GameObject* EffectManager::SpawnFx(int idFx, const glm::vec3& target,
                                           engine::Transform* parent) {
    // The sign is tested before the cast, since a negative id would turn into a huge index. An
    // empty slot in the list counts as an unknown id.
    if (idFx < 0 || static_cast<std::size_t>(idFx) >= listFx.size() ||
        !listFx[static_cast<std::size_t>(idFx)]) {
        engine::Log::Error("SpawnFx: no effect with id " + std::to_string(idFx));
        return nullptr;
    }
    engine::GameObject* fx = SCR_Pool::GetFreeObject(listFx[static_cast<std::size_t>(idFx)]);
    if (parent) fx->transform()->SetParent(parent, true);
    fx->transform()->SetPosition(target);
    return fx;
}

engine::GameObject* EffectManager::SpawnFxIncomeMoney(engine::Transform* target,
                                                      engine::Transform* parrent,
                                                      std::function<void()> _actionCompelte) {
    if (!fxIncomeMoney) return nullptr;
    engine::GameObject* fx = SCR_Pool::GetFreeObject(fxIncomeMoney);
    if (parrent) {
        fx->transform()->SetParent(parrent, true);
        fx->transform()->SetPosition(parrent->position());
    }
    if (auto* move = fx->GetComponent<ParticleMoveTarget>()) {
        // Both are overwritten even when empty, so a reused stream drops the target and action of
        // its previous use.
        move->TargetMove = target;
        move->actionMoveComplete = std::move(_actionCompelte);
    }
    return fx;
}
