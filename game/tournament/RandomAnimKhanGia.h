#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

// A spectator: cheers with one of three loops at its own pace and, when a
// thrown keg (layer 8) hits it, goes limp as a rag doll for the rest of the
// scene.
class RandomAnimKhanGia : public engine::Component {
public:
    static constexpr int kThrownLayer = 8;

    engine::Ref<engine::Animator> anim;
    int i = 0;  // the loop: 0 "Clapping", 1 "Raylling", 2 "Cheering"
    std::vector<engine::Ref<engine::Rigidbody>> rig;

protected:
    void Start() override;
    void OnCollisionEnter(const engine::Collision& other) override;
};
