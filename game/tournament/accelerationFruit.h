#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

// Extra pull downwards on a free body, on top of the physics gravity, so a
// landed keg drops with weight instead of floating down.
class accelerationFruit : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> rigi;

protected:
    void Awake() override;
    void Update() override;
};
