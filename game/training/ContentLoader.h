#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/GameFolders.h"
#include "game/training/BaseStat.h"
#include "game/training/DataCostume.h"
#include "game/training/DataGame.h"

// Everything the designer authors for the balance, as the training manager
// holds it.
struct GameContent {
    DataGame dataGame;
    BaseStat baseStat;
    DataCostume dataCostume;
};

struct ContentLoadResult {
    GameContent content;
    // One line per fault, "file:line: column: what is wrong", with the file
    // relative to the content folder (e.g. "balance/upgrade.csv"), ordered by
    // file and line. Content with faults must not be played: the game relies
    // on every property the checks hold.
    std::vector<std::string> faults;

    bool ok() const { return faults.empty(); }
};

// Reads dir/balance/{upgrade,tournament,keg_tossing,keg_weights}.csv and
// dir/balance/base_stat.json (BalanceTableReader.h, BaseStatReader.h), checks
// every property the game relies on (ContentChecks.h, listed in
// content/balance/README.md), and reports all faults.
ContentLoadResult LoadContent(const std::filesystem::path& dir);
