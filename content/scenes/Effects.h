#pragma once

#include <vector>

#include "engine/core/World.h"

// The reward effects the effect manager spawns from its pool.
struct EffectTemplates {
    engine::TemplateRef incomeMoney;        // coins that arc to the money counter
    std::vector<engine::TemplateRef> byId;  // 0 upgrade burst, 1 keg dust, 2-4 part bursts
};

EffectTemplates MakeEffectTemplates();
