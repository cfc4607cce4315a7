#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

namespace detail {
// Each type that components are looked up as takes one of these bits (the
// first 128 types; any further one casts every time).
int NextCastBit();

// dynamic_cast<T*>, asked once per component and type: the answer stays in
// the component, since a component's type never changes. A failed cast
// walks all the type's bases comparing their names, and the interface's
// hit tests and the layout ask it of every component of every object,
// several times a frame.
template <class T>
T* CastTo(Component* c) {
    static const int bit = NextCastBit();
    if (bit >= 128) return dynamic_cast<T*>(c);
    const std::size_t word = static_cast<std::size_t>(bit) / 64;
    const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
    if (!(c->castAsked_[word] & mask)) {
        c->castAsked_[word] |= mask;
        if (dynamic_cast<T*>(c)) c->castIsA_[word] |= mask;
    }
    if (!(c->castIsA_[word] & mask)) return nullptr;
    // Known to be a T: a component class reaches it without the search.
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

// A named scene object: a layer, an active flag, one Transform and owned
// components. Objects are owned by the World and freed by Destroy at the end
// of the frame.
class GameObject : public Object {
public:
    // Creates an object in the scene that is being built, or else in the
    // active scene; with a parent it joins the parent's scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a Transform subclass (the interface's RectTransform).
    static GameObject* CreateWithTransform(std::string name, Transform* parent,
                                           std::unique_ptr<Transform> transform);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int layer = 0;  // 0..31

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating disables every component of this object and of all its
    // descendants; reactivating restores the ones that are enabled.
    void SetActive(bool active);

    template <class T, class... Args>
    requires std::is_base_of_v<Component, T> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        return out;
    }

    // Calls `fn` with each component of type T, as GetComponents lists
    // them, without making the list (the interface asks every frame).
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        for (const auto& c : components_)
            if (auto* t = detail::CastTo<T>(c.get()); t && !c->destroyQueued_) fn(t);
    }

    // Depth first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The names from the root down, joined by '/'.
    std::string Path() const;

    bool destroyQueued() const { return destroyQueued_; }

private:
    friend class World;
    friend struct Lifecycle;
    friend class Transform;
    explicit GameObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);

    std::string name_;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    std::uint64_t serial_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
