#pragma once

#include <filesystem>

#include "game/training/BaseStat.h"
#include "game/training/ContentFaults.h"
#include "game/training/DataCostume.h"

// dir/balance/base_stat.json: the milestone reward base, the player's
// costume and the costume catalogue, with every missing or mistyped field
// reported at its line. The flags say which values read, so the cross checks
// look only at those.
struct BaseStatFile {
    BaseStat baseStat;
    DataCostume dataCostume;
    bool basePriceRead = false;
    bool costumeRead = false;
    int idHairLine = 1;
    int idTrouserLine = 1;
    bool idHairRead = false;
    bool idTrouserRead = false;
};

BaseStatFile ReadBaseStatFile(const std::filesystem::path& dir, ContentFaults& faults);
