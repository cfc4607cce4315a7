/*
 * Reads the four balance tables from CSV files into typed rows and collects faults instead of
 * stopping at the first. Each public reader passes its file and column list to ReadTable, which
 * checks the header and then converts cell by cell through ReadCell and Store. The column lists
 * tie a header name to a row member, so they set both the expected order and the type of each
 * cell. A caller has to look at the table's read flag and badCell masks as well as its rows, since
 * faulty rows are kept.
 */
#include "game/training/BalanceTableReader.h"

#include <charconv>
#include <optional>

#include "game/core/NumberFormat.h"
#include "game/training/CsvReader.h"

namespace fs = std::filesystem;

namespace {

template <class Row>
using Columns = std::vector<Column<Row>>;

// ---------------------------------------------------------------------------
// Cells

std::string_view Trim(std::string_view text) {
    // Blank text gives an empty view. Otherwise a last character exists too, so the length is
    // sound: in " 12 " the first is at 1 and the last at 2, which gives two characters.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // from_chars accepts no leading plus, so one is removed: "+5" reads as 5. In "+-5" the plus
    // stays and the cell fails, where removing it would read -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole cell must be used up: "12x" stops at the x and fails, and so does "3.0". A number
    // too large for an int comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseGeneral(Trim(text));
}

// The float columns are read by the game in single precision, so a value
// that only a double can hold is as wrong as text.
std::optional<float> ParseFloat(std::string_view text) {
    const std::optional<double> value = ParseDouble(text);
    // Empty both for text that is no number and for a number that SinglePrecision refuses.
    return value ? SinglePrecision(*value) : std::nullopt;
}

// ---------------------------------------------------------------------------
// Tables

// Each returns the fault of a cell that does not read as its column's type.
std::optional<std::string> Store(int& out, const std::string& text) {
    // The overloads write to out after a successful parse, so a bad cell leaves the row's member
    // at its initial value.
    const std::optional<int> value = ParseInt(text);
    if (!value) return std::string(kIntFault) + Quoted(text);
    out = *value;
    return std::nullopt;
}
std::optional<std::string> Store(float& out, const std::string& text) {
    const std::optional<float> value = ParseFloat(text);
    if (!value) return std::string(kFloatFault) + Quoted(text);
    out = *value;
    return std::nullopt;
}
std::optional<std::string> Store(double& out, const std::string& text) {
    const std::optional<double> value = ParseDouble(text);
    if (!value) return std::string(kDoubleFault) + Quoted(text);
    out = *value;
    return std::nullopt;
}
std::optional<std::string> Store(std::string& out, const std::string& text) {
    // Text is taken as it stands, spaces included, and has no fault to report.
    out = text;
    return std::nullopt;
}

// Kept out of line: inlined into ReadTable, GCC 12 follows the visit into the
// text alternative that a row without text columns never holds and reports
// an array-bounds fault that cannot happen.
template <class Row>
[[gnu::noinline]] std::optional<std::string> ReadCell(Row& row, const ColumnMember<Row>& member,
                                                      const std::string& text) {
    // The member pointer's type selects the Store overload, so adding a column of a new type needs
    // an overload for it.
    return std::visit([&](auto m) { return Store(row.*m, text); }, member);
}

// Returns an empty table with read unset when the file or its header cannot be used; after that
// point, faults are recorded row by row and reading goes on.
template <class Row>
Table<Row> ReadTable(const fs::path& dir, ContentFile file, const Columns<Row>& columns,
                     ContentFaults& faults) {
    Table<Row> table;
    // The table keeps a pointer, so the list must outlive it; the lists below are function statics
    // for that reason.
    table.columns = &columns;
    const std::optional<std::string> text = ReadContentFile(dir, file, faults);
    if (!text) return table;
    CsvDocument doc = ReadCsv(*text);
    // Faults in the CSV structure are passed on, and the records that were still found are read.
    for (const CsvDocument::Fault& fault : doc.faults)
        faults.Add(file, fault.line, "row", fault.what);

    std::vector<std::string_view> names;
    for (const Column<Row>& column : columns) names.push_back(column.name);
    const std::string expected = Join(names, ',');
    if (doc.records.empty()) {
        faults.Add(file, 1, "header", "missing; expected " + expected);
        return table;
    }
    const CsvRecord& header = doc.records.front();
    // The count is checked first, because the loop below indexes the header's fields by column
    // number.
    if (header.fields.size() != columns.size()) {
        faults.Add(file, header.line, "header",
                   "expected " + std::to_string(columns.size()) + " columns " + expected +
                       ", found " + std::to_string(header.fields.size()));
        return table;
    }
    bool headerRight = true;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Names are compared by position, so two swapped columns give two faults. All columns are
        // checked before giving up, which reports every wrong name in one run.
        if (Trim(header.fields[c]) == columns[c].name) continue;
        faults.Add(
            file, header.line, columns[c].name,
            "column " + std::to_string(c + 1) + " of the header is " + Quoted(header.fields[c]));
        headerRight = false;
    }
    if (!headerRight) return table;

    // Means that the header matched; single cells can still be bad.
    table.read = true;
    // Record 0 is the header, so record 1 becomes row 0.
    for (std::size_t r = 1; r < doc.records.size(); ++r) {
        const CsvRecord& record = doc.records[r];
        if (record.fields.size() != columns.size())
            faults.Add(file, record.line, "row",
                       "expected " + std::to_string(columns.size()) + " fields, found " +
                           std::to_string(record.fields.size()));
        // A short or long row is kept, so the rows after it keep their index.
        Row row{};
        // One bit per column, which limits a table to 32 columns; the upgrade table, the widest,
        // has 21.
        std::uint32_t bad = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // Absent cells are marked without a fault of their own, as the row's fault covers
            // them. A row of four fields in a table of six sets bits 4 and 5, a mask of 48. Fields
            // beyond the last column are not read.
            if (c >= record.fields.size()) {
                bad |= 1u << c;
                continue;
            }
            if (auto what = ReadCell(row, columns[c].member, record.fields[c])) {
                faults.Add(file, record.line, columns[c].name, *what);
                bad |= 1u << c;
            }
        }
        // The three lists grow together, so one index finds a row, its line in the file and its
        // bad cells.
        table.rows.push_back(std::move(row));
        table.lines.push_back(record.line);
        table.badCell.push_back(bad);
    }
    return table;
}

const Columns<DataUpgrade>& UpgradeColumns() {
    using R = DataUpgrade;
    // Cells are read by position, so this order must match the file's header; moving an entry here
    // means moving the column there.
    static const Columns<R> columns{
        {"Level", &R::Level},
        {"Star", &R::Star},
        {"Muscle", &R::Muscle},
        {"Income", &R::Income},
        {"Weight", &R::Weight},
        {"WeightShow", &R::WeightShow},
        {"Multiply", &R::Multiply},
        {"StaminaCost", &R::StaminaCost},
        {"StaminaRegen", &R::StaminaRegen},
        {"Speed", &R::Speed},
        {"Stamina", &R::Stamina},
        {"TotalIncome", &R::TotalIncome},
        {"PriceWeightArm", &R::PriceWeightArm},
        {"PriceSpeedArm", &R::PriceSpeedArm},
        {"PriceStaminaArm", &R::PriceStaminaArm},
        {"PriceWeightLeg", &R::PriceWeightLeg},
        {"PriceSpeedLeg", &R::PriceSpeedLeg},
        {"PriceStaminaLeg", &R::PriceStaminaLeg},
        {"PriceWeightBody", &R::PriceWeightBody},
        {"PriceSpeedBody", &R::PriceSpeedBody},
        {"PriceStaminaBody", &R::PriceStaminaBody},
    };
    return columns;
}

const Columns<DataTournament>& TournamentColumns() {
    using R = DataTournament;
    static const Columns<R> columns{
        {"Level", &R::Level},     {"EnemyID", &R::EnemyID},   {"ArmsCap", &R::ArmsCap},
        {"LegsCap", &R::LegsCap}, {"BodysCap", &R::BodysCap}, {"TypeMiniGame", &R::TypeMiniGame},
        {"Name", &R::Name},       {"Hair", &R::Hair},         {"Trouser", &R::Trouser},
    };
    return columns;
}

const Columns<DataKegTosing>& KegTossingColumns() {
    using R = DataKegTosing;
    static const Columns<R> columns{
        {"EnemyID", &R::EnemyID},
        {"StartWeight", &R::StartWeight},
        {"LevelBodyEnemy", &R::LevelBodyEnemy},
        {"EnemySkill", &R::EnemySkill},
        {"WinReward", &R::WinReward},
        {"LoseReward", &R::LoseReward},
    };
    return columns;
}

const Columns<WeightLevelKeyTossing>& KegWeightColumns() {
    using R = WeightLevelKeyTossing;
    static const Columns<R> columns{
        {"StartWeight", &R::StartWeight},
        {"IdModelDumbbell", &R::IdModelDumbbell},
        {"WeightDumbbell", &R::WeightDumbbell},
    };
    return columns;
}

}  // namespace

Table<DataUpgrade> ReadUpgradeTable(const fs::path& dir, ContentFaults& faults) {
    return ReadTable(dir, ContentFile::Upgrade, UpgradeColumns(), faults);
}

Table<DataTournament> ReadTournamentTable(const fs::path& dir, ContentFaults& faults) {
    return ReadTable(dir, ContentFile::Tournament, TournamentColumns(), faults);
}

Table<DataKegTosing> ReadKegTossingTable(const fs::path& dir, ContentFaults& faults) {
    return ReadTable(dir, ContentFile::KegTossing, KegTossingColumns(), faults);
}

Table<WeightLevelKeyTossing> ReadKegWeightTable(const fs::path& dir, ContentFaults& faults) {
    return ReadTable(dir, ContentFile::KegWeights, KegWeightColumns(), faults);
}
