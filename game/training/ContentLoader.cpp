#include "game/training/ContentLoader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include "game/core/NumberFormat.h"
#include "game/training/CsvReader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---------------------------------------------------------------------------
// Fault collection

enum FileId { kUpgradeFile, kTournamentFile, kKegTossingFile, kKegWeightsFile, kBaseStatFile };

constexpr std::array<std::string_view, 5> kFileNames{
    "balance/upgrade.csv", "balance/tournament.csv", "balance/keg_tossing.csv",
    "balance/keg_weights.csv", "balance/base_stat.json"};

class Faults {
public:
    void Add(FileId file, int line, std::string_view column, const std::string& what) {
        std::string text = std::string(kFileNames[file]) + ":" + std::to_string(line) + ": ";
        text += column;
        text += ": " + what;
        entries_.push_back({file, line, std::move(text)});
    }

    // In file order, then by line, so a designer can walk a file top down.
    std::vector<std::string> Ordered() && {
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.file != b.file ? a.file < b.file : a.line < b.line;
        });
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (Entry& entry : entries_) out.push_back(std::move(entry.text));
        return out;
    }

private:
    struct Entry {
        FileId file;
        int line;
        std::string text;
    };
    std::vector<Entry> entries_;
};

std::string Quoted(std::string_view text) {
    std::string out(1, '"');
    out.append(text).push_back('"');
    return out;
}

template <class Range>
std::string Join(const Range& parts, char separator) {
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out.push_back(separator);
        out.append(part);
    }
    return out;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------------------
// Cells

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return static_cast<float>(*value);
}

const char* const kIntFault = "must be an integer, found ";
const char* const kFloatFault = "must be a finite single-precision number, found ";
const char* const kDoubleFault = "must be a finite number, found ";

// ---------------------------------------------------------------------------
// Tables

template <class Row>
using Member = std::variant<int Row::*, float Row::*, double Row::*, std::string Row::*>;

template <class Row>
struct Column {
    std::string_view name;
    Member<Row> member;
};

template <class Row>
using Columns = std::vector<Column<Row>>;

template <class Row>
struct Table {
    const Columns<Row>* columns = nullptr;
    std::vector<Row> rows;
    std::vector<int> lines;              // file line of each row
    std::vector<std::uint32_t> badCell;  // bit c set: column c of the row did not read
    bool read = false;                   // the file exists and its header is right

    template <class T>
    std::size_t IndexOf(T Row::*member) const {
        for (std::size_t c = 0; c < columns->size(); ++c) {
            const Member<Row>& m = (*columns)[c].member;
            if (std::holds_alternative<T Row::*>(m) && std::get<T Row::*>(m) == member) return c;
        }
        return columns->size();
    }
    template <class T>
    std::string_view Name(T Row::*member) const {
        return (*columns)[IndexOf(member)].name;
    }
    // Cross checks look only at cells that read, so one bad cell is one fault.
    template <class T>
    bool Good(std::size_t row, T Row::*member) const {
        return (badCell[row] >> IndexOf(member) & 1u) == 0;
    }
    template <class A, class B>
    bool Good(std::size_t row, A Row::*a, B Row::*b) const {
        return Good(row, a) && Good(row, b);
    }
};

// Each returns the fault of a cell that does not read as its column's type.
std::optional<std::string> Store(int& out, const std::string& text) {
    const std::optional<int> value = ParseInt(text);
    if (!value) return kIntFault + Quoted(text);
    out = *value;
    return std::nullopt;
}
std::optional<std::string> Store(float& out, const std::string& text) {
    const std::optional<float> value = ParseFloat(text);
    if (!value) return kFloatFault + Quoted(text);
    out = *value;
    return std::nullopt;
}
std::optional<std::string> Store(double& out, const std::string& text) {
    const std::optional<double> value = ParseDouble(text);
    if (!value) return kDoubleFault + Quoted(text);
    out = *value;
    return std::nullopt;
}
std::optional<std::string> Store(std::string& out, const std::string& text) {
    out = text;
    return std::nullopt;
}

template <class Row>
std::optional<std::string> ReadCell(Row& row, const Member<Row>& member, const std::string& text) {
    return std::visit([&](auto m) { return Store(row.*m, text); }, member);
}

template <class Row>
Table<Row> ReadTable(const fs::path& dir, FileId file, const Columns<Row>& columns,
                     Faults& faults) {
    Table<Row> table;
    table.columns = &columns;
    const std::optional<std::string> text = ReadFile(dir / kFileNames[file]);
    if (!text) {
        faults.Add(file, 1, "file", "cannot be read");
        return table;
    }
    CsvDocument doc = ReadCsv(*text);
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
    if (header.fields.size() != columns.size()) {
        faults.Add(file, header.line, "header",
                   "expected " + std::to_string(columns.size()) + " columns " + expected +
                       ", found " + std::to_string(header.fields.size()));
        return table;
    }
    bool headerRight = true;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (Trim(header.fields[c]) == columns[c].name) continue;
        faults.Add(
            file, header.line, columns[c].name,
            "column " + std::to_string(c + 1) + " of the header is " + Quoted(header.fields[c]));
        headerRight = false;
    }
    if (!headerRight) return table;

    table.read = true;
    for (std::size_t r = 1; r < doc.records.size(); ++r) {
        const CsvRecord& record = doc.records[r];
        if (record.fields.size() != columns.size())
            faults.Add(file, record.line, "row",
                       "expected " + std::to_string(columns.size()) + " fields, found " +
                           std::to_string(record.fields.size()));
        // A short or long row is kept, so the rows after it keep their index.
        Row row{};
        std::uint32_t bad = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c >= record.fields.size()) {
                bad |= 1u << c;
                continue;
            }
            if (auto what = ReadCell(row, columns[c].member, record.fields[c])) {
                faults.Add(file, record.line, columns[c].name, *what);
                bad |= 1u << c;
            }
        }
        table.rows.push_back(std::move(row));
        table.lines.push_back(record.line);
        table.badCell.push_back(bad);
    }
    return table;
}

const Columns<DataUpgrade>& UpgradeColumns() {
    using R = DataUpgrade;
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

// ---------------------------------------------------------------------------
// base_stat.json

// Finds where a syntax error is, without exceptions: the SAX interface hands
// the error position to the handler.
class JsonSyntaxCheck : public nlohmann::json_sax<json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        this->position = position;
        message = error.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (const auto tag = message.find("] "); tag != std::string::npos)
            message.erase(0, tag + 2);
        return false;
    }

    std::size_t position = 0;
    std::string message;
};

int LineAt(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    return 1 + static_cast<int>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// The line of the first appearance of the keys of path, each searched after
// the previous one; line 1 when the first key is absent.
int LineOfKey(std::string_view text, std::initializer_list<std::string_view> path) {
    std::size_t at = 0;
    std::size_t found = std::string_view::npos;
    for (std::string_view key : path) {
        const std::size_t p = text.find(Quoted(key), at);
        if (p == std::string_view::npos) break;
        found = p;
        at = p + 1;
    }
    return found == std::string_view::npos ? 1 : LineAt(text, found);
}

struct BaseStatFile {
    BaseStat baseStat;
    DataCostume dataCostume;
    bool basePriceRead = false;
    bool costumeRead = false;
    int idHairLine = 1;
    int idTrouserLine = 1;
    bool idHairRead = false;
    bool idTrouserRead = false;
};

class BaseStatReader {
public:
    BaseStatReader(std::string_view text, Faults& faults) : text_(text), faults_(faults) {}

    void Fault(std::initializer_list<std::string_view> path, const std::string& what) {
        faults_.Add(kBaseStatFile, LineOfKey(text_, path), Join(path, '.'), what);
    }

    // The line of the index-th appearance of field after the list's key,
    // which is the item's line when every item names its fields.
    int LineOfItem(std::string_view list, std::size_t index, std::string_view field) const {
        std::size_t at = text_.find(Quoted(list), text_.find(Quoted("dataCostume")));
        if (at == std::string_view::npos) return 1;
        const int listLine = LineAt(text_, at);
        for (std::size_t i = 0; i <= index; ++i) {
            at = text_.find(Quoted(field), at + 1);
            if (at == std::string_view::npos) return listLine;
        }
        return LineAt(text_, at);
    }

    // The member key of object at path, or nullptr (fault reported).
    const json* Find(const json& object, std::initializer_list<std::string_view> path,
                     std::string_view key) {
        const auto it = object.find(key);
        if (it != object.end()) return &*it;
        std::vector<std::string_view> name(path);
        name.push_back(key);
        faults_.Add(kBaseStatFile, LineOfKey(text_, path), Join(name, '.'), "missing");
        return nullptr;
    }

    bool ReadFloat(const json& object, std::string_view section, std::string_view key, float& out) {
        const json* value = Find(object, {section}, key);
        if (!value) return false;
        if (!value->is_number() || !std::isfinite(static_cast<float>(value->get<double>()))) {
            Fault({section, key}, kFloatFault + value->dump());
            return false;
        }
        out = static_cast<float>(value->get<double>());
        return true;
    }

    bool ReadInt(const json& object, std::string_view section, std::string_view key, int& out) {
        const json* value = Find(object, {section}, key);
        if (!value) return false;
        const bool fits = value->is_number_integer() &&
                          (value->is_number_unsigned()
                               ? value->get<std::uint64_t>() <=
                                     static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                               : value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                     value->get<std::int64_t>() <= std::numeric_limits<int>::max());
        if (!fits) {
            Fault({section, key}, kIntFault + value->dump());
            return false;
        }
        out = value->get<int>();
        return true;
    }

    bool ReadCostumes(const json& object, std::string_view key, std::vector<ItemCostume>& out) {
        const json* list = Find(object, {"dataCostume"}, key);
        if (!list) return false;
        if (!list->is_array()) {
            Fault({"dataCostume", key}, "must be a list of {\"id\", \"name\"} objects");
            return false;
        }
        bool read = true;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const json& item = (*list)[i];
            const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
            ItemCostume costume;
            for (auto [field, target] : {std::pair{"id", &costume.id}, {"name", &costume.name}}) {
                const auto it = item.is_object() ? item.find(field) : item.end();
                if (it == item.end() || !it->is_string() || it->get<std::string>().empty()) {
                    faults_.Add(kBaseStatFile, LineOfItem(key, i, field),
                                "dataCostume." + where + "." + field, "must be a non-empty text");
                    read = false;
                } else {
                    *target = it->get<std::string>();
                }
            }
            out.push_back(std::move(costume));
        }
        return read;
    }

    BaseStatFile Read() {
        BaseStatFile file;
        JsonSyntaxCheck syntax;
        if (!json::sax_parse(text_, &syntax)) {
            faults_.Add(kBaseStatFile, LineAt(text_, syntax.position), "json", syntax.message);
            return file;
        }
        const json root = json::parse(text_, nullptr, false);
        if (!root.is_object()) {
            faults_.Add(kBaseStatFile, 1, "json",
                        "must be an object with baseStat and dataCostume");
            return file;
        }

        if (const json* stat = Find(root, {}, "baseStat"); stat && stat->is_object()) {
            BaseStat& b = file.baseStat;
            file.basePriceRead = ReadFloat(*stat, "baseStat", "basePrice", b.basePrice);
            if (file.basePriceRead && b.basePrice < 0) {
                // The milestone rewards are basePrice times a positive factor.
                Fault({"baseStat", "basePrice"},
                      "must not be negative, found " + FormatGeneral(b.basePrice));
                file.basePriceRead = false;
            }
            ReadFloat(*stat, "baseStat", "baseEarning", b.baseEarning);
            ReadFloat(*stat, "baseStat", "baseSpeed", b.baseSpeed);
            ReadFloat(*stat, "baseStat", "baseStamina", b.baseStamina);
            ReadFloat(*stat, "baseStat", "staminaRegen", b.staminaRegen);
            file.idHairRead = ReadInt(*stat, "baseStat", "idHair", b.idHair);
            file.idTrouserRead = ReadInt(*stat, "baseStat", "idTrouser", b.idTrouser);
            file.idHairLine = LineOfKey(text_, {"baseStat", "idHair"});
            file.idTrouserLine = LineOfKey(text_, {"baseStat", "idTrouser"});
        } else if (stat) {
            Fault({"baseStat"}, "must be an object");
        }

        if (const json* costume = Find(root, {}, "dataCostume"); costume && costume->is_object()) {
            const bool hair = ReadCostumes(*costume, "listHair", file.dataCostume.listHair);
            const bool trouser =
                ReadCostumes(*costume, "listTrouser", file.dataCostume.listTrouser);
            file.costumeRead = hair && trouser;
        } else if (costume) {
            Fault({"dataCostume"}, "must be an object");
        }
        return file;
    }

private:
    std::string_view text_;
    Faults& faults_;
};

BaseStatFile ReadBaseStat(const fs::path& dir, Faults& faults) {
    const std::optional<std::string> text = ReadFile(dir / kFileNames[kBaseStatFile]);
    if (!text) {
        faults.Add(kBaseStatFile, 1, "file", "cannot be read");
        return {};
    }
    return BaseStatReader(*text, faults).Read();
}

// ---------------------------------------------------------------------------
// Rewards, computed exactly as the popups compute them

float MuscleUpReward(float basePrice, int factor, int partLevel) {
    return basePrice * static_cast<float>(factor) * std::pow(1.2f, static_cast<float>(partLevel));
}

// The exponent Weight x 10 - 9 is integer arithmetic in the game; one that
// leaves 32 bits has no sensible reward either.
float DumbbellReward(float basePrice, int weight) {
    const std::int64_t exponent = static_cast<std::int64_t>(weight) * 10 - 9;
    if (exponent > std::numeric_limits<int>::max() || exponent < std::numeric_limits<int>::min())
        return std::numeric_limits<float>::infinity();
    return (basePrice * 10.0f) * std::pow(1.2f, static_cast<float>(exponent));
}

float MatchReward(float base, int enemyId) {
    return base * std::pow(2.0f, static_cast<float>(static_cast<std::int64_t>(enemyId) - 1));
}

// ---------------------------------------------------------------------------
// Cross checks

std::string IndexFault(int index, std::string_view list, std::size_t size) {
    return std::to_string(index) + " is not an index of " + std::string(list) + " (" +
           std::to_string(size) + " entries)";
}

struct Content {
    Table<DataUpgrade> upgrade;
    Table<DataTournament> tournament;
    Table<DataKegTosing> keg;
    Table<WeightLevelKeyTossing> weights;
    BaseStatFile base;
};

// The largest cap of the ladder: stat levels, and so part levels, run from 0
// to that cap - 1. Without a readable ladder every upgrade row counts.
std::size_t ReachableLevels(const Content& c) {
    if (!c.tournament.read) return c.upgrade.rows.size();
    int largest = 0;
    for (std::size_t r = 0; r < c.tournament.rows.size(); ++r)
        for (auto cap :
             {&DataTournament::ArmsCap, &DataTournament::LegsCap, &DataTournament::BodysCap})
            if (c.tournament.Good(r, cap)) largest = std::max(largest, c.tournament.rows[r].*cap);
    return static_cast<std::size_t>(largest);
}

void CheckUpgrade(const Content& c, Faults& faults) {
    const Table<DataUpgrade>& t = c.upgrade;
    if (!t.read) return;
    if (t.rows.empty()) faults.Add(kUpgradeFile, 1, "Upgrade", "the table has no rows");
    const std::size_t reachable = std::min(ReachableLevels(c), t.rows.size());
    const float basePrice = c.base.baseStat.basePrice;
    bool muscleRewardFault = false;

    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const DataUpgrade& row = t.rows[r];
        const int line = t.lines[r];
        auto fault = [&](auto member, const std::string& what) {
            faults.Add(kUpgradeFile, line, t.Name(member), what);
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
        if (r >= reachable) continue;

        // Every reachable row is a possible part level and stat level.
        if (t.Good(r, &DataUpgrade::Weight) && row.Weight < 1)
            fault(&DataUpgrade::Weight, "must be at least 1, found " + std::to_string(row.Weight));
        // The stamina bar divides by it.
        if (t.Good(r, &DataUpgrade::Stamina) && !(row.Stamina > 0))
            fault(&DataUpgrade::Stamina, "must be above 0, found " + FormatGeneral(row.Stamina));
        notNegative(&DataUpgrade::StaminaCost);
        notNegative(&DataUpgrade::StaminaRegen);
        notNegative(&DataUpgrade::Speed);

        if (t.Good(r, &DataUpgrade::Income, &DataUpgrade::Multiply) &&
            !std::isfinite(3 * (row.Income * static_cast<double>(row.Multiply))))
            fault(&DataUpgrade::Income, "the income rate Income x Multiply is not finite");

        if (!c.base.basePriceRead) continue;
        if (r >= 1 && !muscleRewardFault) {
            for (int factor : {4, 5, 6}) {
                if (std::isfinite(MuscleUpReward(basePrice, factor, static_cast<int>(r)))) continue;
                // The reward only grows with the level: one fault says it all.
                fault(&DataUpgrade::Muscle,
                      "the muscle-up reward basePrice x " + std::to_string(factor) + " x 1.2^" +
                          std::to_string(r) + " is not finite in single precision");
                muscleRewardFault = true;
                break;
            }
        }
        const bool newWeight =
            r == 0 || !t.Good(r - 1, &DataUpgrade::Weight) || t.rows[r - 1].Weight != row.Weight;
        if (t.Good(r, &DataUpgrade::Weight) && newWeight &&
            !std::isfinite(DumbbellReward(basePrice, row.Weight)))
            fault(&DataUpgrade::Weight, "the dumbbell reward basePrice x 10 x 1.2^(" +
                                            std::to_string(row.Weight) +
                                            " x 10 - 9) is not finite in single precision");
    }
}

// The keys of a table column, first row first: later rows with a key seen
// before are never found by the game's first-match search.
template <class Row>
std::map<int, std::size_t> Keys(const Table<Row>& t, int Row::*key, FileId file, Faults& faults) {
    std::map<int, std::size_t> keys;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (!t.Good(r, key)) continue;
        const int value = t.rows[r].*key;
        const auto [it, added] = keys.emplace(value, r);
        if (!added)
            faults.Add(file, t.lines[r], t.Name(key),
                       std::to_string(value) + " is already the key of line " +
                           std::to_string(t.lines[it->second]) + ", so this row is never used");
    }
    return keys;
}

void CheckTournament(const Content& c, const std::map<int, std::size_t>& enemies, Faults& faults) {
    const Table<DataTournament>& t = c.tournament;
    if (!t.read) return;
    if (t.rows.empty()) faults.Add(kTournamentFile, 1, "Tournament", "the table has no rows");

    const std::array caps{&DataTournament::ArmsCap, &DataTournament::LegsCap,
                          &DataTournament::BodysCap};
    std::optional<std::pair<std::size_t, int DataTournament::*>> largest;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const DataTournament& row = t.rows[r];
        auto fault = [&](auto member, const std::string& what) {
            faults.Add(kTournamentFile, t.lines[r], t.Name(member), what);
        };

        for (const auto cap : caps) {
            if (!t.Good(r, cap)) continue;
            if (row.*cap < 1) fault(cap, "must be at least 1, found " + std::to_string(row.*cap));
            // A part whose levels stand above a lowered cap can never earn the
            // badge again, which needs every part exactly at cap - 1.
            if (r > 0 && t.Good(r - 1, cap) && row.*cap < t.rows[r - 1].*cap)
                fault(cap, "must not fall below the previous row's " +
                               std::to_string(t.rows[r - 1].*cap) + ", found " +
                               std::to_string(row.*cap));
            if (!largest || row.*cap > t.rows[largest->first].*(largest->second))
                largest = {r, cap};
        }

        if (t.Good(r, &DataTournament::EnemyID)) {
            if (c.keg.read && !enemies.contains(row.EnemyID))
                fault(&DataTournament::EnemyID,
                      std::to_string(row.EnemyID) + " has no row in keg_tossing.csv");
            if (!std::isfinite(MatchReward(800.0f, row.EnemyID)) ||
                !std::isfinite(MatchReward(80.0f, row.EnemyID)))
                fault(&DataTournament::EnemyID,
                      "the match reward 800 x 2^(EnemyID - 1) is not finite in single precision");
        }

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

    if (largest && c.upgrade.read) {
        const auto [r, cap] = *largest;
        const int value = t.rows[r].*cap;
        if (static_cast<std::size_t>(value) > c.upgrade.rows.size())
            faults.Add(kTournamentFile, t.lines[r], t.Name(cap),
                       "cap " + std::to_string(value) + " needs upgrade rows for levels 0 to " +
                           std::to_string(value - 1) + ", upgrade.csv has " +
                           std::to_string(c.upgrade.rows.size()));
    }
}

void CheckKegTossing(const Content& c, const std::map<int, std::size_t>& weights, Faults& faults) {
    const Table<DataKegTosing>& t = c.keg;
    if (!t.read || !c.weights.read) return;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const DataKegTosing& row = t.rows[r];
        if (t.Good(r, &DataKegTosing::StartWeight) && !weights.contains(row.StartWeight))
            faults.Add(kKegTossingFile, t.lines[r], t.Name(&DataKegTosing::StartWeight),
                       std::to_string(row.StartWeight) + " has no row in keg_weights.csv");
    }
}

void CheckKegWeights(const Content& c, Faults& faults) {
    const Table<WeightLevelKeyTossing>& t = c.weights;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const WeightLevelKeyTossing& row = t.rows[r];
        if (t.Good(r, &WeightLevelKeyTossing::IdModelDumbbell) && row.IdModelDumbbell < 0)
            faults.Add(kKegWeightsFile, t.lines[r], t.Name(&WeightLevelKeyTossing::IdModelDumbbell),
                       "must not be negative, found " + std::to_string(row.IdModelDumbbell));
    }
}

void CheckPlayerCostume(const Content& c, Faults& faults) {
    const BaseStatFile& b = c.base;
    if (!b.costumeRead) return;
    const std::vector<ItemCostume>& hair = b.dataCostume.listHair;
    const std::vector<ItemCostume>& trouser = b.dataCostume.listTrouser;
    const int idHair = b.baseStat.idHair;
    const int idTrouser = b.baseStat.idTrouser;
    if (b.idHairRead && (idHair < 0 || static_cast<std::size_t>(idHair) >= hair.size()))
        faults.Add(kBaseStatFile, b.idHairLine, "baseStat.idHair",
                   IndexFault(idHair, "listHair", hair.size()));
    if (b.idTrouserRead && (idTrouser < 0 || static_cast<std::size_t>(idTrouser) >= trouser.size()))
        faults.Add(kBaseStatFile, b.idTrouserLine, "baseStat.idTrouser",
                   IndexFault(idTrouser, "listTrouser", trouser.size()));
}

}  // namespace

ContentLoadResult LoadContent(const fs::path& dir) {
    Faults faults;
    Content c{
        ReadTable(dir, kUpgradeFile, UpgradeColumns(), faults),
        ReadTable(dir, kTournamentFile, TournamentColumns(), faults),
        ReadTable(dir, kKegTossingFile, KegTossingColumns(), faults),
        ReadTable(dir, kKegWeightsFile, KegWeightColumns(), faults),
        ReadBaseStat(dir, faults),
    };

    const auto enemies = Keys(c.keg, &DataKegTosing::EnemyID, kKegTossingFile, faults);
    const auto weights =
        Keys(c.weights, &WeightLevelKeyTossing::StartWeight, kKegWeightsFile, faults);
    CheckUpgrade(c, faults);
    CheckTournament(c, enemies, faults);
    CheckKegTossing(c, weights, faults);
    CheckKegWeights(c, faults);
    CheckPlayerCostume(c, faults);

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

fs::path DefaultContentDir() {
    return fs::path(IDLETRAINER_CONTENT_DIR);
}
