/*
 * Turns base_stat.json into a BaseStatFile and reports each problem with a line number. The text
 * is first run through a syntax-only pass, since that is where the position of an error comes
 * from, and only then parsed into a tree that the field readers walk. The tree carries no
 * positions, so lines are found by searching the raw text for quoted keys. A bad field adds a
 * fault and leaves its default in place, and reading goes on, so one run can report several
 * faults. The flags in the result record which values may be relied on.
 */
#include "game/training/BaseStatReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/NumberFormat.h"

using nlohmann::json;

namespace {

// Finds where a syntax error is, without exceptions: the SAX interface hands
// the error position to the handler.
class JsonSyntaxCheck : public nlohmann::json_sax<json> {
public:
    // The value handlers discard what they receive and return true, which tells the parser to go
    // on.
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
        // Returning false ends the parse and makes sax_parse return false, which is how Read
        // learns of the error.
        return false;
    }

    std::size_t position = 0;
    std::string message;
};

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

// Keeps the text beside the parsed tree for the line lookups. It holds a view and a reference, so
// the text and the fault list must outlive it.
class BaseStatReader {
public:
    BaseStatReader(std::string_view text, ContentFaults& faults) : text_(text), faults_(faults) {}

    void Fault(std::initializer_list<std::string_view> path, const std::string& what) {
        faults_.Add(ContentFile::BaseStat, LineOfKey(text_, path), Join(path, '.'), what);
    }

    // The line of the index-th appearance of field after the list's key,
    // which is the item's line when every item names its fields.
    int LineOfItem(std::string_view list, std::size_t index, std::string_view field) const {
        std::size_t at = text_.find(Quoted(list), text_.find(Quoted("dataCostume")));
        if (at == std::string_view::npos) return 1;
        const int listLine = LineAt(text_, at);
        // Index 2 needs the third appearance, hence the inclusive bound. Each search starts one
        // character past the previous match so that it cannot find the same one again. When the
        // appearances run out, the line of the list's key is used.
        for (std::size_t i = 0; i <= index; ++i) {
            at = text_.find(Quoted(field), at + 1);
            if (at == std::string_view::npos) return listLine;
        }
        return LineAt(text_, at);
    }

    // The member key of object at path, or nullptr (fault reported).
    const json* Find(const json& object, std::initializer_list<std::string_view> path,
                     std::string_view key) {
        // The pointer refers into the parsed tree and is valid only while the root in Read lives.
        const auto it = object.find(key);
        if (it != object.end()) return &*it;
        std::vector<std::string_view> name(path);
        name.push_back(key);
        // The absent key has no line of its own, so the fault takes the line of its parent while
        // its name still includes the key, as in baseStat.idHair.
        faults_.Add(ContentFile::BaseStat, LineOfKey(text_, path), Join(name, '.'), "missing");
        return nullptr;
    }

    bool ReadFloat(const json& object, std::string_view section, std::string_view key, float& out) {
        const json* value = Find(object, {section}, key);
        if (!value) return false;
        // Integers such as 5 are accepted too. A number such as 1e39 is valid JSON but beyond the
        // largest float, about 3.4e38, so it becomes a fault instead of an overflowing conversion.
        const std::optional<float> single =
            value->is_number() ? SinglePrecision(value->get<double>()) : std::nullopt;
        if (!single) {
            Fault({section, key}, std::string(kFloatFault) + value->dump());
            return false;
        }
        out = *single;
        return true;
    }

    bool ReadInt(const json& object, std::string_view section, std::string_view key, int& out) {
        const json* value = Find(object, {section}, key);
        if (!value) return false;
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // is compared in its own 64-bit type before narrowing. 3000000000 is above 2147483647 and
        // fails, and 5.0 fails because it is stored as a float.
        const bool fits = value->is_number_integer() &&
                          (value->is_number_unsigned()
                               ? value->get<std::uint64_t>() <=
                                     static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                               : value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                     value->get<std::int64_t>() <= std::numeric_limits<int>::max());
        if (!fits) {
            Fault({section, key}, std::string(kIntFault) + value->dump());
            return false;
        }
        out = value->get<int>();
        return true;
    }

    // Checks every item even after a fault and returns true only when the whole list read.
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
                // An item that is not an object is treated as lacking both fields, so it gives one
                // fault for id and one for name.
                const auto it = item.is_object() ? item.find(field) : item.end();
                if (it == item.end() || !it->is_string() || it->get<std::string>().empty()) {
                    faults_.Add(ContentFile::BaseStat, LineOfItem(key, i, field),
                                "dataCostume." + where + "." + field, "must be a non-empty text");
                    read = false;
                } else {
                    *target = it->get<std::string>();
                }
            }
            // A faulty costume is appended as well, so positions in the list stay equal to
            // positions in the file.
            out.push_back(std::move(costume));
        }
        return read;
    }

    // The early returns hand back a file whose flags are all still false, so the cross checks skip
    // its values.
    BaseStatFile Read() {
        BaseStatFile file;
        JsonSyntaxCheck syntax;
        if (!json::sax_parse(text_, &syntax)) {
            faults_.Add(ContentFile::BaseStat, LineAt(text_, syntax.position), "json",
                        syntax.message);
            return file;
        }
        // The last argument turns exceptions off. The syntax pass has already succeeded on the
        // same text, so what remains to be checked is the type of the root.
        const json root = json::parse(text_, nullptr, false);
        if (!root.is_object()) {
            faults_.Add(ContentFile::BaseStat, 1, "json",
                        "must be an object with baseStat and dataCostume");
            return file;
        }

        // A null result means Find has already reported the section as missing; the branch below
        // reports only a section that is present but of the wrong type.
        if (const json* stat = Find(root, {}, "baseStat"); stat && stat->is_object()) {
            BaseStat& b = file.baseStat;
            file.basePriceRead = ReadFloat(*stat, "baseStat", "basePrice", b.basePrice);
            if (file.basePriceRead && b.basePrice < 0) {
                // The milestone rewards are basePrice times a positive factor.
                Fault({"baseStat", "basePrice"},
                      "must not be negative, found " + FormatGeneral(b.basePrice));
                // Clearing the flag keeps the muscle-up and dumbbell reward checks from running on
                // a negative base.
                file.basePriceRead = false;
            }
            // These four have no flag in the result, so the return values are dropped; their
            // faults are still recorded.
            ReadFloat(*stat, "baseStat", "baseEarning", b.baseEarning);
            ReadFloat(*stat, "baseStat", "baseSpeed", b.baseSpeed);
            ReadFloat(*stat, "baseStat", "baseStamina", b.baseStamina);
            ReadFloat(*stat, "baseStat", "staminaRegen", b.staminaRegen);
            file.idHairRead = ReadInt(*stat, "baseStat", "idHair", b.idHair);
            file.idTrouserRead = ReadInt(*stat, "baseStat", "idTrouser", b.idTrouser);
            // Kept for the later costume index check, which no longer has the text to search.
            file.idHairLine = LineOfKey(text_, {"baseStat", "idHair"});
            file.idTrouserLine = LineOfKey(text_, {"baseStat", "idTrouser"});
        } else if (stat) {
            Fault({"baseStat"}, "must be an object");
        }

        if (const json* costume = Find(root, {}, "dataCostume"); costume && costume->is_object()) {
            // Both lists are read before the results are combined, because a direct && would skip
            // the trouser list after a fault in the hair list.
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
    ContentFaults& faults_;
};

}  // namespace

BaseStatFile ReadBaseStatFile(const std::filesystem::path& dir, ContentFaults& faults) {
    const std::optional<std::string> text = ReadContentFile(dir, ContentFile::BaseStat, faults);
    // ReadContentFile has already reported the unreadable file, so only the defaults are returned.
    if (!text) return {};
    return BaseStatReader(*text, faults).Read();
}
