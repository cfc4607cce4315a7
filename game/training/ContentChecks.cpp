/*
 * Checks the loaded tables against each other and adds a fault for each broken rule, without
 * changing the tables. CheckContent first builds key maps for the two keg tables, which also
 * reports duplicate keys, and hands them to the checks that look up references. A row's position
 * in the upgrade table is its level, so the ladder's caps decide how many upgrade rows are checked
 * in full. Cells and files that did not read were reported earlier and are skipped here, so that
 * one mistake does not set off a chain of further faults.
 */
#include "game/training/ContentChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "game/core/NumberFormat.h"
#include "game/training/Rewards.h"

namespace {

// The entry count shows the valid range: "5 is not an index of listHair (5 entries)" means that 0
// to 4 are allowed.
std::string IndexFault(int index, std::string_view list, std::size_t size) {
    return std::to_string(index) + " is not an index of " + std::string(list) + " (" +
           std::to_string(size) + " entries)";
}

// The three part caps of a ladder step.
constexpr std::array kCaps{&DataTournament::ArmsCap, &DataTournament::LegsCap,
                           &DataTournament::BodysCap};

// The largest cap of the ladder: stat levels, and so part levels, run from 0
// to that cap - 1. Without a readable ladder every upgrade row counts.
std::size_t ReachableLevels(const ContentTables& c) {
    if (!c.tournament.read) return c.upgrade.rows.size();
    // Starting at 0 keeps a negative cap from turning into a huge size in the cast below. Caps of
    // 10, 12 and 15 give 15, so levels 0 to 14 are reachable; a ladder with no readable cap gives
    // 0.
    int largest = 0;
    for (std::size_t r = 0; r < c.tournament.rows.size(); ++r)
        for (const auto cap : kCaps)
            if (c.tournament.Good(r, cap)) largest = std::max(largest, c.tournament.rows[r].*cap);
    return static_cast<std::size_t>(largest);
}

// Prices are checked in every row, the other columns only in rows a level can reach.
void CheckUpgrade(const ContentTables& c, ContentFaults& faults) {
    const Table<DataUpgrade>& t = c.upgrade;
    if (!t.read) return;
    if (t.rows.empty()) faults.Add(ContentFile::Upgrade, 1, "Upgrade", "the table has no rows");
    // With a largest cap of 20 but only 15 rows this is 15; the shortage itself is reported by
    // CheckTournament.
    const std::size_t reachable = std::min(ReachableLevels(c), t.rows.size());
    const float basePrice = c.base.baseStat.basePrice;
    bool muscleRewardFault = false;

    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const DataUpgrade& row = t.rows[r];
        const int line = t.lines[r];
        // The generic parameter lets one lambda take members of different types; the column name
        // in the fault comes from the member pointer.
        auto fault = [&](auto member, const std::string& what) {
            faults.Add(ContentFile::Upgrade, line, t.Name(member), what);
        };
        auto notNegative = [&](auto member) {
            if (t.Good(r, member) && row.*member < 0)
                fault(member, "must not be negative, found " + FormatGeneral(row.*member));
        };
        for (auto price : {&DataUpgrade::PriceWeightArm, &DataUpgrade::PriceSpeedArm,
                           &DataUpgrade::PriceStaminaArm, &DataUpgrade::PriceWeightLeg,
                           &DataUpgrade::PriceSpeedLeg, &DataUpgrade::PriceStaminaLeg,
                           &DataUpgrade::PriceWeightBody, &DataUpgrade::PriceSpeedBody,
                           &DataUpgrade::PriceStaminaBody})
            notNegative(price);
        // Everything below applies to reachable rows only, so a spare row past the largest cap may
        // hold values that would otherwise be faults.
        if (r >= reachable) continue;

        // Every reachable row is a possible part level and stat level.
        // The stamina bar divides by Stamina.
        if (t.Good(r, &DataUpgrade::Stamina) && !(row.Stamina > 0))
            fault(&DataUpgrade::Stamina, "must be above 0, found " + FormatGeneral(row.Stamina));
        notNegative(&DataUpgrade::StaminaCost);
        notNegative(&DataUpgrade::StaminaRegen);
        notNegative(&DataUpgrade::Speed);

        // The income rate is largest with every part at this level.
        if (t.Good(r, &DataUpgrade::Income, &DataUpgrade::Multiply) &&
            !std::isfinite(IncomeShare(row) * static_cast<double>(kAllParts.size())))
            fault(&DataUpgrade::Income, "the income rate Income x Multiply is not finite");

        // Without basePriceRead the base is either the default 0 or a rejected negative number,
        // and a result computed from it would mean nothing. Level 0 is left out.
        if (c.base.basePriceRead && r >= 1 && !muscleRewardFault) {
            for (TypePart part : kAllParts) {
                if (std::isfinite(MuscleUpReward(basePrice, part, static_cast<int>(r)))) continue;
                // The reward only grows with the level: one fault says it all.
                fault(&DataUpgrade::Muscle,
                      "the " + std::string(NameOf(part)) + " muscle-up reward at part level " +
                          std::to_string(r) + " is not finite in single precision");
                // Set once for the whole table, so neither the other parts nor the higher levels
                // repeat the fault.
                muscleRewardFault = true;
                break;
            }
        }

        // Weight picks the dumbbell model Weight - 1 of the exercise.
        if (!t.Good(r, &DataUpgrade::Weight)) continue;
        // Both range faults skip the rest of the row, so DumbbellReward is only called with a
        // Weight from 1 to kDumbbellModels.
        if (row.Weight < 1) {
            fault(&DataUpgrade::Weight, "must be at least 1, found " + std::to_string(row.Weight));
            continue;
        }
        if (row.Weight > kDumbbellModels) {
            fault(&DataUpgrade::Weight, "must be at most " + std::to_string(kDumbbellModels) +
                                            ", the number of dumbbell models, found " +
                                            std::to_string(row.Weight));
            continue;
        }
        // Runs of equal weights are tested once, at their first row: weights 1, 1, 2, 2, 3 are
        // tested at rows 0, 2 and 4. If the previous cell did not read, the weight counts as new,
        // so it is not missed.
        const bool newWeight =
            r == 0 || !t.Good(r - 1, &DataUpgrade::Weight) || t.rows[r - 1].Weight != row.Weight;
        if (c.base.basePriceRead && newWeight &&
            !std::isfinite(DumbbellReward(basePrice, row.Weight)))
            fault(&DataUpgrade::Weight, "the dumbbell reward of Weight " +
                                            std::to_string(row.Weight) +
                                            " is not finite in single precision");
    }
}

// The keys of a table column, first row first: later rows with a key seen
// before are never found by the game's first-match search.
template <class Row>
std::map<int, std::size_t> Keys(const Table<Row>& t, int Row::*key, ContentFile file,
                                ContentFaults& faults) {
    // Maps each key to the index of its first row. Keys 1, 2, 1 give 1 to row 0 and 2 to row 1,
    // and the third row is reported.
    std::map<int, std::size_t> keys;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (!t.Good(r, key)) continue;
        const int value = t.rows[r].*key;
        // emplace leaves an existing entry alone, so on a duplicate the iterator points to the
        // first row, whose line the fault names.
        const auto [it, added] = keys.emplace(value, r);
        if (!added)
            faults.Add(file, t.lines[r], t.Name(key),
                       std::to_string(value) + " is already the key of line " +
                           std::to_string(t.lines[it->second]) + ", so this row is never used");
    }
    return keys;
}

// Takes the keys of the keg tossing table to verify each EnemyID, and compares the caps with the
// upgrade table once all rows have been seen.
void CheckTournament(const ContentTables& c, const std::map<int, std::size_t>& enemies,
                     ContentFaults& faults) {
    const Table<DataTournament>& t = c.tournament;
    if (!t.read) return;
    if (t.rows.empty())
        faults.Add(ContentFile::Tournament, 1, "Tournament", "the table has no rows");

    // Holds the row and the cap column, not just the value, so that the final fault can name both.
    // Stays empty when no cap reads.
    std::optional<std::pair<std::size_t, int DataTournament::*>> largest;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const DataTournament& row = t.rows[r];
        auto fault = [&](auto member, const std::string& what) {
            faults.Add(ContentFile::Tournament, t.lines[r], t.Name(member), what);
        };

        // Each cap is compared with the same column one row earlier. Caps of 10, 12, 11 fault the
        // third row, since 11 is below 12; the first row, or a row after an unreadable cell, has
        // nothing to compare with.
        for (const auto cap : kCaps) {
            if (!t.Good(r, cap)) continue;
            if (row.*cap < 1) fault(cap, "must be at least 1, found " + std::to_string(row.*cap));
            // A part whose levels stand above a lowered cap can never earn the
            // badge again, which needs every part exactly at cap - 1.
            if (r > 0 && t.Good(r - 1, cap) && row.*cap < t.rows[r - 1].*cap)
                fault(cap, "must not fall below the previous row's " +
                               std::to_string(t.rows[r - 1].*cap) + ", found " +
                               std::to_string(row.*cap));
            // The strict comparison keeps the earliest row when several share the largest cap.
            if (!largest || row.*cap > t.rows[largest->first].*(largest->second))
                largest = {r, cap};
        }

        // The lookup needs a readable keg table, as otherwise every opponent would seem to be
        // missing. The reward does not depend on that table and is tested for both values of its
        // flag.
        if (t.Good(r, &DataTournament::EnemyID)) {
            if (c.keg.read && !enemies.contains(row.EnemyID))
                fault(&DataTournament::EnemyID,
                      std::to_string(row.EnemyID) + " has no row in keg_tossing.csv");
            if (!std::isfinite(MatchReward(row.EnemyID, true)) ||
                !std::isfinite(MatchReward(row.EnemyID, false)))
                fault(&DataTournament::EnemyID, "the match reward of EnemyID " +
                                                    std::to_string(row.EnemyID) +
                                                    " is not finite in single precision");
        }

        // After a fault in either costume list, neither list is used for judging indices. The
        // negative test comes before the cast, which would turn -1 into a huge unsigned number.
        if (c.base.costumeRead) {
            const std::vector<ItemCostume>& hair = c.base.dataCostume.listHair;
            const std::vector<ItemCostume>& trouser = c.base.dataCostume.listTrouser;
            if (t.Good(r, &DataTournament::Hair) &&
                (row.Hair < 0 || static_cast<std::size_t>(row.Hair) >= hair.size()))
                fault(&DataTournament::Hair, IndexFault(row.Hair, "listHair", hair.size()));
            if (t.Good(r, &DataTournament::Trouser) &&
                (row.Trouser < 0 || static_cast<std::size_t>(row.Trouser) >= trouser.size()))
                fault(&DataTournament::Trouser,
                      IndexFault(row.Trouser, "listTrouser", trouser.size()));
        }
    }

    // Only the largest cap is compared, because enough rows for it are enough for the smaller
    // ones. A cap of 15 needs levels 0 to 14, so a table of 12 rows is a fault and one of 15 is
    // not.
    if (largest && c.upgrade.read) {
        const auto [r, cap] = *largest;
        const int value = t.rows[r].*cap;
        // A cap below 1 is a fault of its own and asks for no rows.
        if (value >= 1 && static_cast<std::size_t>(value) > c.upgrade.rows.size())
            faults.Add(ContentFile::Tournament, t.lines[r], t.Name(cap),
                       "cap " + std::to_string(value) + " needs upgrade rows for levels 0 to " +
                           std::to_string(value - 1) + ", upgrade.csv has " +
                           std::to_string(c.upgrade.rows.size()));
    }
}

void CheckKegTossing(const ContentTables& c, const std::map<int, std::size_t>& weights,
                     ContentFaults& faults) {
    const Table<DataKegTosing>& t = c.keg;
    // Both tables must have read; with an unreadable weight table every StartWeight would look
    // like a broken reference.
    if (!t.read || !c.weights.read) return;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const DataKegTosing& row = t.rows[r];
        if (t.Good(r, &DataKegTosing::StartWeight) && !weights.contains(row.StartWeight))
            faults.Add(ContentFile::KegTossing, t.lines[r], t.Name(&DataKegTosing::StartWeight),
                       std::to_string(row.StartWeight) + " has no row in keg_weights.csv");
    }
}

// Needs nothing from the other tables, so it goes through whatever rows were kept.
void CheckKegWeights(const ContentTables& c, ContentFaults& faults) {
    const Table<WeightLevelKeyTossing>& t = c.weights;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const WeightLevelKeyTossing& row = t.rows[r];
        if (t.Good(r, &WeightLevelKeyTossing::IdModelDumbbell) && row.IdModelDumbbell < 0)
            faults.Add(ContentFile::KegWeights, t.lines[r],
                       t.Name(&WeightLevelKeyTossing::IdModelDumbbell),
                       "must not be negative, found " + std::to_string(row.IdModelDumbbell));
    }
}

void CheckPlayerCostume(const ContentTables& c, ContentFaults& faults) {
    const BaseStatFile& b = c.base;
    // Both lists must have read in full before an index can be judged against their sizes.
    if (!b.costumeRead) return;
    const std::vector<ItemCostume>& hair = b.dataCostume.listHair;
    const std::vector<ItemCostume>& trouser = b.dataCostume.listTrouser;
    const int idHair = b.baseStat.idHair;
    const int idTrouser = b.baseStat.idTrouser;
    // With 3 hair entries the ids 0 to 2 pass and 3 is a fault. An id that did not read still
    // holds its default 0 and is not judged.
    if (b.idHairRead && (idHair < 0 || static_cast<std::size_t>(idHair) >= hair.size()))
        faults.Add(ContentFile::BaseStat, b.idHairLine, "baseStat.idHair",
                   IndexFault(idHair, "listHair", hair.size()));
    if (b.idTrouserRead && (idTrouser < 0 || static_cast<std::size_t>(idTrouser) >= trouser.size()))
        faults.Add(ContentFile::BaseStat, b.idTrouserLine, "baseStat.idTrouser",
                   IndexFault(idTrouser, "listTrouser", trouser.size()));
}

}  // namespace

void CheckContent(const ContentTables& c, ContentFaults& faults) {
    // The maps must exist before CheckTournament and CheckKegTossing run. Beyond that, the order
    // of the checks only decides the order of faults on the same line of the same file.
    const auto enemies = Keys(c.keg, &DataKegTosing::EnemyID, ContentFile::KegTossing, faults);
    const auto weights =
        Keys(c.weights, &WeightLevelKeyTossing::StartWeight, ContentFile::KegWeights, faults);
    CheckUpgrade(c, faults);
    CheckTournament(c, enemies, faults);
    CheckKegTossing(c, weights, faults);
    CheckKegWeights(c, faults);
    CheckPlayerCostume(c, faults);
}
