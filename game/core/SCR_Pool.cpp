#include "game/core/SCR_Pool.h"

#include <algorithm>

#include "engine/core/GameObject.h"

engine::GameObject* SCR_Pool::GetFreeObject(const engine::TemplateRef& objectTemplate) {
    // The template's list.
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const PoolEntry& e) {
        return e.objectTemplate == objectTemplate;
    });
    if (entry == entries.end()) {
        entries.push_back({objectTemplate, {}});
        entry = std::prev(entries.end());
    }
    // Instances their scene destroyed when it unloaded read empty: they are
    // dropped here instead of being walked into.
    std::erase_if(entry->list, [](const engine::Ref<engine::GameObject>& o) { return !o; });
    // Reuse an inactive instance.
    for (const auto& instance : entry->list) {
        if (!instance->activeSelf()) {
            // Switch it on.
            instance->SetActive(true);
            return instance.get();
        }
    }
    // A new instance at the root of the active scene.
    engine::GameObject* created = engine::Instantiate(objectTemplate);
    entry->list.emplace_back(created);
    created->SetActive(true);
    return created;
}

void SCR_Pool::Flush() {
    entries.clear();
}

void OffPool::OnEnable() {
    Invoke(&OffPool::Delay, timeOff);
}

// Each activation has its own switch-off: one still pending from an earlier
// use must not cut a reused instance short.
void OffPool::OnDisable() {
    CancelInvoke(&OffPool::Delay);
}

void OffPool::Delay() {
    gameObject()->SetActive(false);
}
