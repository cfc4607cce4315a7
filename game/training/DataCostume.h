#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

// One costume of the catalogue: the asset it is made from (e.g.
// "hair_short"), the name a person reads, and the template bound onto a
// character (filled by the scene from the asset; empty leaves the slot bare).
struct ItemCostume {
    std::string id;
    std::string name;
    engine::TemplateRef objPrefabs;
};

// The costume catalogue, indexed by BaseStat::idHair / idTrouser for the
// player and by a tournament row's Hair / Trouser for the opponent.
struct DataCostume {
    std::vector<ItemCostume> listHair;
    std::vector<ItemCostume> listTrouser;
};
