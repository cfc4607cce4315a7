#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// A pool of short-lived effects keyed by object template. An instance is
// free while inactive; anything that deactivates it hands it back.
class SCR_Pool {
public:
    struct PoolEntry {
        engine::TemplateRef objectTemplate;
        std::vector<engine::Ref<engine::GameObject>> list;  // creation order
    };

    // An active instance of the template: the first free one, or a new one.
    static engine::GameObject* GetFreeObject(const engine::TemplateRef& objectTemplate);
    // Forgets every template and instance (the instances stay as they are).
    static void Flush();

    static const std::vector<PoolEntry>& Entries() { return entries; }

private:
    static inline std::vector<PoolEntry> entries;
};

// Deactivates its object `timeOff` seconds after every activation, which
// returns a pooled instance to its pool.
class OffPool : public engine::Component {
public:
    float timeOff = 1.0f;
    void Delay();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
