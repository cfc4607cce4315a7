#include "game/tournament/RankRibbon.h"

#include <algorithm>
#include <string>

#include "game/core/PlayerPrefSave.h"

void RankRibbon::Start() {
    // A damaged store can hold a negative step; the ribbon never shows a
    // rank below the first.
    const int step = std::max(0, PlayerPrefSave::GetIdEnemyCurrent());
    if (txtRank) txtRank->text = "RANK " + std::to_string(step / 5 + 1);
}
