/*
 * Turns a stored number into an index that fits a list, and logs a number that does not fit.
 */
#include "game/training/StoredIndex.h"

#include <map>
#include <set>
#include <string>

#include "engine/core/Log.h"

std::size_t ClampStoredIndex(std::string_view key, int value, std::size_t size,
                             std::string_view table) {
    // No index is valid here, so a caller must rule out an empty list before using the 0.
    if (size == 0) return 0;
    if (value >= 0 && static_cast<std::size_t>(value) < size)
        return static_cast<std::size_t>(value);
    // With 40 entries, -1 gives 0 and 55 gives 39.
    const std::size_t index = value < 0 ? 0 : size - 1;
    // Read every frame by some callers: the log gets each value once.
    static std::map<std::string, std::set<int>, std::less<>> reported;
    auto seen = reported.find(key);
    if (seen == reported.end()) seen = reported.emplace(std::string(key), std::set<int>{}).first;
    // The insert succeeds only for a value new under this key, so repeats stay silent.
    if (seen->second.insert(value).second)
        engine::Log::Error("Stored " + std::string(key) + " = " + std::to_string(value) +
                           " is not an index of " + std::string(table) + " (" +
                           std::to_string(size) + " entries); using " + std::to_string(index));
    return index;
}
