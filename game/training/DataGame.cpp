/*
 * Looks up rows and prices in the balance tables. The level and step lookups pull the index into
 * range and return a reference, while the two searches scan for a key and return a pointer. Apart
 * from the blank row, these lead into the tables themselves, so they hold only until the tables
 * change.
 */
#include "game/training/DataGame.h"

#include <algorithm>

#include "game/training/StoredIndex.h"

double PriceOf(const DataUpgrade& row, TypePart part, TypeStats stat) {
    switch (stat) {
        case TypeStats::Stamina:
            return OfPart(part, row.PriceStaminaArm, row.PriceStaminaLeg, row.PriceStaminaBody);
        case TypeStats::Speed:
            return OfPart(part, row.PriceSpeedArm, row.PriceSpeedLeg, row.PriceSpeedBody);
        case TypeStats::Weight:
            return OfPart(part, row.PriceWeightArm, row.PriceWeightLeg, row.PriceWeightBody);
    }
    return 0.0;
}

double IncomeShare(const DataUpgrade& row) {
    return row.Income * static_cast<double>(row.Multiply);
}

const DataUpgrade& DataGame::UpgradeRow(int level) const {
    static const DataUpgrade kNoRow{};
    if (Upgrade.empty()) return kNoRow;
    // The empty check above keeps last at 0 or more; std::clamp needs a low bound no higher than
    // its high one.
    const int last = static_cast<int>(Upgrade.size()) - 1;
    return Upgrade[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

const DataTournament& DataGame::TournamentRow(int idEnemyCurrent) const {
    // Loaded content always has a row; an empty table (hand-built data) gets
    // a blank row rather than an out-of-range read.
    static const DataTournament kNoRow{};
    if (Tournament.empty()) return kNoRow;
    // Returns before the clamp, which would log this ordinary case: with 30 rows, step 30 gives
    // row 29 silently, while -1 is logged and gives row 0.
    if (idEnemyCurrent >= static_cast<int>(Tournament.size())) return Tournament.back();
    return Tournament[ClampStoredIndex("IdEnemyCurrent", idEnemyCurrent, Tournament.size(),
                                       "the tournament table")];
}

const ::DataKegTosing* DataGame::FindKegTosing(int enemyId) const {
    auto it =
        std::find_if(DataKegTosing.begin(), DataKegTosing.end(),
                     [enemyId](const ::DataKegTosing& row) { return row.EnemyID == enemyId; });
    return it == DataKegTosing.end() ? nullptr : &*it;
}

const WeightLevelKeyTossing* DataGame::FindWeightLevel(int startWeight) const {
    auto it = std::find_if(
        LevelKeyTossing.begin(), LevelKeyTossing.end(),
        [startWeight](const WeightLevelKeyTossing& row) { return row.StartWeight == startWeight; });
    return it == LevelKeyTossing.end() ? nullptr : &*it;
}

double DataGame::IncomeRate(int la, int ll, int lb) const {
    // Each level is clamped on its own, and an empty table gives 0 because the blank row has no
    // Income.
    return IncomeShare(UpgradeRow(la)) + IncomeShare(UpgradeRow(ll)) + IncomeShare(UpgradeRow(lb));
}
