#pragma once

#include <string>
#include <vector>

// One costume of the catalogue: the asset it is made from (e.g.
// "hair_short") and the name a person reads.
struct ItemCostume {
    std::string id;
    std::string name;
};

// The costume catalogue, indexed by BaseStat::idHair / idTrouser for the
// player and by a tournament row's Hair / Trouser for the opponent.
struct DataCostume {
    std::vector<ItemCostume> listHair;
    std::vector<ItemCostume> listTrouser;
};
