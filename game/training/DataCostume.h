#pragma once

#include <string>
#include <string_view>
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

// The costume at index `id` of a list, clamped into it with one error line
// naming `key` (the checker keeps loaded content inside the lists; hand-built
// data may not be); nullptr for an empty list.
const ItemCostume* CostumeAt(const std::vector<ItemCostume>& list, int id, std::string_view key,
                             std::string_view listName);
