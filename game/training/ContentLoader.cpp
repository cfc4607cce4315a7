/*
 * Reads the content files into tables, cross-checks them and moves their rows into one result. The
 * readers share one fault list and a fault does not stop the next reader, so a single call can
 * report problems from several files.
 */
#include "game/training/ContentLoader.h"

#include "game/training/ContentChecks.h"

namespace fs = std::filesystem;

ContentLoadResult LoadContent(const fs::path& dir) {
    ContentFaults faults;
    ContentTables c{
        .upgrade = ReadUpgradeTable(dir, faults),
        .tournament = ReadTournamentTable(dir, faults),
        .keg = ReadKegTossingTable(dir, faults),
        .weights = ReadKegWeightTable(dir, faults),
        .base = ReadBaseStatFile(dir, faults),
    };
    // Must run before the moves below, which take the rows out of the tables.
    CheckContent(c, faults);

    ContentLoadResult result;
    result.content.dataGame.Upgrade = std::move(c.upgrade.rows);
    result.content.dataGame.Tournament = std::move(c.tournament.rows);
    result.content.dataGame.DataKegTosing = std::move(c.keg.rows);
    result.content.dataGame.LevelKeyTossing = std::move(c.weights.rows);
    result.content.baseStat = c.base.baseStat;
    result.content.dataCostume = std::move(c.base.dataCostume);
    result.faults = std::move(faults).Ordered();
    return result;
}
