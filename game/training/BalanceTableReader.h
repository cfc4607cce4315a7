#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/training/ContentFaults.h"
#include "game/training/DataGame.h"

// The four balance tables, each read from its CSV file (first row: the column
// names, in order) into the game's row records, with every cell that does not
// read as its column's type reported. The rows are kept with their file lines
// and bad cells, so the cross checks can name the line of a fault and look
// only at cells that read (one bad cell is one fault).

template <class Row>
using ColumnMember = std::variant<int Row::*, float Row::*, double Row::*, std::string Row::*>;

template <class Row>
struct Column {
    std::string_view name;
    ColumnMember<Row> member;
};

template <class Row>
struct Table {
    const std::vector<Column<Row>>* columns = nullptr;
    std::vector<Row> rows;
    std::vector<int> lines;              // file line of each row
    std::vector<std::uint32_t> badCell;  // bit c set: column c of the row did not read
    bool read = false;                   // the file exists and its header is right

    template <class T>
    std::size_t IndexOf(T Row::*member) const {
        for (std::size_t c = 0; c < columns->size(); ++c) {
            const ColumnMember<Row>& m = (*columns)[c].member;
            if (std::holds_alternative<T Row::*>(m) && std::get<T Row::*>(m) == member) return c;
        }
        return columns->size();
    }
    template <class T>
    std::string_view Name(T Row::*member) const {
        return (*columns)[IndexOf(member)].name;
    }
    template <class T>
    bool Good(std::size_t row, T Row::*member) const {
        return (badCell[row] >> IndexOf(member) & 1u) == 0;
    }
    template <class A, class B>
    bool Good(std::size_t row, A Row::*a, B Row::*b) const {
        return Good(row, a) && Good(row, b);
    }
};

// dir/balance/upgrade.csv, tournament.csv, keg_tossing.csv, keg_weights.csv.
Table<DataUpgrade> ReadUpgradeTable(const std::filesystem::path& dir, ContentFaults& faults);
Table<DataTournament> ReadTournamentTable(const std::filesystem::path& dir, ContentFaults& faults);
Table<DataKegTosing> ReadKegTossingTable(const std::filesystem::path& dir, ContentFaults& faults);
Table<WeightLevelKeyTossing> ReadKegWeightTable(const std::filesystem::path& dir,
                                                ContentFaults& faults);
