/*
 * Collects content faults as ready-made text lines and supplies the file and text helpers the
 * readers share. Faults may be added in any order, since they are sorted by file and line when
 * taken out.
 */
#include "game/training/ContentFaults.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

std::string_view PathOf(ContentFile file) {
    switch (file) {
        case ContentFile::Upgrade:
            return "balance/upgrade.csv";
        case ContentFile::Tournament:
            return "balance/tournament.csv";
        case ContentFile::KegTossing:
            return "balance/keg_tossing.csv";
        case ContentFile::KegWeights:
            return "balance/keg_weights.csv";
        case ContentFile::BaseStat:
            return "balance/base_stat.json";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

void ContentFaults::Add(ContentFile file, int line, std::string_view column,
                        const std::string& what) {
    // Gives lines such as "balance/upgrade.csv:3: Weight: must be at least 1, found 0".
    std::string text = std::string(PathOf(file)) + ":" + std::to_string(line) + ": ";
    text += column;
    text += ": " + what;
    entries_.push_back({file, line, std::move(text)});
}

// Moves the texts out, so it can only be called on an expiring object.
std::vector<std::string> ContentFaults::Ordered() && {
    // Files sort by enumerator value; being stable, the sort keeps faults on the same line in the
    // order they were added.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (Entry& entry : entries_) out.push_back(std::move(entry.text));
    return out;
}

std::optional<float> SinglePrecision(double value) {
    // Written as a negation so that NaN, which fails every comparison, is rejected along with
    // infinities.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::nullopt;
    return static_cast<float>(value);
}

std::string Quoted(std::string_view text) {
    std::string out(1, '"');
    out.append(text).push_back('"');
    return out;
}

std::optional<std::string> ReadContentFile(const std::filesystem::path& dir, ContentFile file,
                                           ContentFaults& faults) {
    const std::filesystem::path path = dir / PathOf(file);
    std::error_code error;
    std::ifstream in;
    // The error_code overload reports failure without throwing, and binary mode keeps the bytes
    // unchanged.
    if (std::filesystem::is_regular_file(path, error)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        faults.Add(file, 1, "file", "cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int LineAt(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    return 1 + static_cast<int>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}
