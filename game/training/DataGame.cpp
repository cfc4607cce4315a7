#include "game/training/DataGame.h"

#include <algorithm>

const DataTournament& DataGame::TournamentRow(int idEnemyCurrent) const {
    // Loaded content always has a row; an empty table (hand-built data) gets
    // a blank row rather than an out-of-range read.
    static const DataTournament kNoRow{};
    if (Tournament.empty()) return kNoRow;
    const int last = static_cast<int>(Tournament.size()) - 1;
    return Tournament[static_cast<std::size_t>(std::clamp(idEnemyCurrent, 0, last))];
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
    auto share = [this](int level) {
        const DataUpgrade& row = Upgrade[static_cast<std::size_t>(level)];
        return row.Income * static_cast<double>(row.Multiply);
    };
    return share(la) + share(ll) + share(lb);
}
