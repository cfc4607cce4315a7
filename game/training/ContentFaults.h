#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The faults found in a content folder, each as "file:line: column: what is
// wrong" with the file relative to the folder, as the readers and the cross
// checks of the content find them.

enum class ContentFile { Upgrade, Tournament, KegTossing, KegWeights, BaseStat };

// "balance/upgrade.csv" and so on: where each file lives in a content folder.
std::string_view PathOf(ContentFile file);

// The 1-based line of byte `position` of a text file (clamped to its end):
// JSON readers keep no lines, and a designer wants one.
int LineAt(std::string_view text, std::size_t position);

class ContentFaults {
public:
    void Add(ContentFile file, int line, std::string_view column, const std::string& what);

    // In file order, then by line, so a designer can walk a file top down.
    std::vector<std::string> Ordered() &&;

private:
    struct Entry {
        ContentFile file;
        int line;
        std::string text;
    };
    std::vector<Entry> entries_;
};

// The texts of the type faults that the table and base_stat.json readers
// share, each followed by the offending text.
inline constexpr std::string_view kIntFault = "must be an integer, found ";
inline constexpr std::string_view kFloatFault = "must be a finite single-precision number, found ";
inline constexpr std::string_view kDoubleFault = "must be a finite number, found ";

// The single-precision value of a finite double, or nothing when it lies
// beyond single precision (checked first: the conversion of such a value is
// undefined).
std::optional<float> SinglePrecision(double value);

// "text" in double quotes.
std::string Quoted(std::string_view text);

// The parts with the separator between them.
template <class Range>
std::string Join(const Range& parts, char separator) {
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out.push_back(separator);
        out.append(part);
    }
    return out;
}

// The whole text of a content file of dir, or nothing (with the fault of
// that file) when it is not a readable regular file.
std::optional<std::string> ReadContentFile(const std::filesystem::path& dir, ContentFile file,
                                           ContentFaults& faults);
