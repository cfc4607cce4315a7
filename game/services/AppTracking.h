#pragma once

#include "engine/core/Component.h"

// The place for the tracking-permission prompt of platforms that require
// one; none of the game's platforms does, so its start-up step is empty.
class AppTracking : public engine::Component {
protected:
    void Start() override {}
};
