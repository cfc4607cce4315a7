/*
 * Finds a costume by index, handling the empty list first because the clamp's 0 would not be a
 * valid index there.
 */
#include "game/training/DataCostume.h"

#include "game/training/StoredIndex.h"

const ItemCostume* CostumeAt(const std::vector<ItemCostume>& list, int id, std::string_view key,
                             std::string_view listName) {
    if (list.empty()) return nullptr;
    return &list[ClampStoredIndex(key, id, list.size(), listName)];
}
