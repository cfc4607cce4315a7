#pragma once

#include <string>
#include <vector>

#include "game/core/Types.h"

// The designer-authored balance tables. Rows are plain records whose member
// names are the column names of the content files (content/balance/*.csv);
// the loader (ContentLoader.h) fills them and checks that every index the
// game takes from them is valid.

// One level of the upgrade table. Part-level columns (Star, Muscle, Income,
// Weight, WeightShow, Multiply) are read at a part level, the stamina and
// speed columns and the prices at the stat level of that stat.
struct DataUpgrade {
    int Level = 0;
    float Star = 0;
    float Muscle = 0;
    double Income = 0;
    int Weight = 0;
    std::string WeightShow;
    float Multiply = 0;
    float StaminaCost = 0;
    float StaminaRegen = 0;
    float Speed = 0;
    float Stamina = 0;
    double TotalIncome = 0;
    double PriceWeightArm = 0;
    double PriceSpeedArm = 0;
    double PriceStaminaArm = 0;
    double PriceWeightLeg = 0;
    double PriceSpeedLeg = 0;
    double PriceStaminaLeg = 0;
    double PriceWeightBody = 0;
    double PriceSpeedBody = 0;
    double PriceStaminaBody = 0;
};

// The one of three per-part values (fields, columns, lists) that belongs to
// a part.
template <class T>
T& OfPart(TypePart part, T& arm, T& leg, T& body) {
    switch (part) {
        case TypePart::Arm:
            return arm;
        case TypePart::Leg:
            return leg;
        case TypePart::Body:
            return body;
    }
    return arm;
}

// The price column of raising a stat of a part from the row's level to the
// next.
double PriceOf(const DataUpgrade& row, TypePart part, TypeStats stat);

// The income share of a part at the row's level: Income x Multiply, in
// double precision. The income rate sums the shares of the three parts.
double IncomeShare(const DataUpgrade& row);

// Every exercise has one dumbbell model per dumbbell step: Weight 1 to this
// picks model Weight - 1.
inline constexpr int kDumbbellModels = 10;

// One step of the tournament ladder.
struct DataTournament {
    int Level = 0;
    int EnemyID = 0;
    int ArmsCap = 0;
    int LegsCap = 0;
    int BodysCap = 0;
    int TypeMiniGame = 0;
    std::string Name;
    int Hair = 0;
    int Trouser = 0;
};

// One keg tossing opponent, keyed by EnemyID.
struct DataKegTosing {
    int EnemyID = 0;
    int StartWeight = 0;
    int LevelBodyEnemy = 0;
    int EnemySkill = 0;
    double WinReward = 0;
    double LoseReward = 0;
};

// One keg weight level, keyed by StartWeight.
struct WeightLevelKeyTossing {
    int StartWeight = 0;
    int IdModelDumbbell = 0;
    int WeightDumbbell = 0;
};

struct DataGame {
    std::vector<DataUpgrade> Upgrade;
    std::vector<DataTournament> Tournament;
    // The list carries its row type's name; the qualified type keeps the
    // record's name usable inside this class.
    std::vector<::DataKegTosing> DataKegTosing;
    std::vector<WeightLevelKeyTossing> LevelKeyTossing;

    // The upgrade row of a level the game computed (a part level, the level
    // below it), clamped into the table. Stored stat levels are clamped, with
    // their key in the log, by DataManager::StatLevel before they get here.
    // An empty table (hand-built data) gives a blank row.
    const DataUpgrade& UpgradeRow(int level) const;

    // The tournament row of the stored ladder step idEnemyCurrent. The step
    // keeps counting after the last row is beaten, so a step past the end
    // gives the last row (the champion can be challenged again); a negative
    // step is reported and gives row 0. Every reader of a tournament row goes
    // through here.
    const DataTournament& TournamentRow(int idEnemyCurrent) const;

    // The first opponent row with this EnemyID, or nullptr.
    const ::DataKegTosing* FindKegTosing(int enemyId) const;

    // The first keg weight row with this StartWeight, or nullptr.
    const WeightLevelKeyTossing* FindWeightLevel(int startWeight) const;

    // Money paid by one income tick with the three part levels la, ll, lb:
    // the sum of Income x Multiply of the three rows, in double precision.
    double IncomeRate(int la, int ll, int lb) const;
};
