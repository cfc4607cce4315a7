#pragma once

#include "engine/core/Component.h"
#include "game/tournament/KegTossingController.h"

// Marks one coloured section of the timing wheel (its object also carries
// the collider the wheel's ray meets).
class ItemColor : public engine::Component {
public:
    ColorSection colorSection = ColorSection::Green;
};
