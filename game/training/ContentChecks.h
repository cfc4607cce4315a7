#pragma once

#include "game/training/BalanceTableReader.h"
#include "game/training/BaseStatReader.h"
#include "game/training/ContentFaults.h"

// Everything read from a content folder, before the cross checks.
struct ContentTables {
    Table<DataUpgrade> upgrade;
    Table<DataTournament> tournament;
    Table<DataKegTosing> keg;
    Table<WeightLevelKeyTossing> weights;
    BaseStatFile base;
};

// The properties that hold across cells, rows and files and that the game
// relies on when it indexes the tables (content/balance/README.md lists
// them): levels and caps, keys between the tables, costume indices, dumbbell
// steps and the rewards the game pays. Only cells that read are checked.
void CheckContent(const ContentTables& content, ContentFaults& faults);
