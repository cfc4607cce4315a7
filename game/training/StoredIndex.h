#pragma once

#include <cstddef>
#include <string_view>

// An index read from the save store (a stat level, an exercise, the ladder
// step) may point outside its table: the table may have fewer rows than the
// build that wrote it, or the store was edited by hand. Such an index is
// clamped into the table, so the game plays on; the store keeps the value,
// so a later, longer table can use it again. Each bad value of a key is
// reported in one error line, however often it is read.
//
// The index into a table of `size` entries for the stored `value` of `key`;
// `table` names the table in the error line. An empty table gives 0, which
// the caller must not use as an index.
std::size_t ClampStoredIndex(std::string_view key, int value, std::size_t size,
                             std::string_view table);
