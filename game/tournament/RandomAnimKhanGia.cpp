#include "game/tournament/RandomAnimKhanGia.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/presentation/Presentation.h"

namespace {
const char* const kLoops[] = {"Clapping", "Raylling", "Cheering"};
}

void RandomAnimKhanGia::Start() {
    rig.clear();
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
        rig.emplace_back(body);
    anim = GetComponent<engine::Animator>();
    if (anim) anim->speed = engine::Random::Range(0.8f, 1.2f);
    i = engine::Random::Range(0, 3);
    if (anim) anim->Play(kLoops[i]);
    // The pace and the loop are still drawn, so the rolls after them stay
    // the same whether or not anyone watches.
    if (anim && !Presentation::watched()) anim->SetEnabled(false);
    for (auto& body : rig)
        if (body) body->isKinematic = true;
}

void RandomAnimKhanGia::OnCollisionEnter(const engine::Collision& other) {
    if (other.layer != kThrownLayer) return;
    if (anim) anim->SetEnabled(false);
    for (auto& body : rig)
        if (body) body->isKinematic = false;
}
