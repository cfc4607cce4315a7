/*
 * Attaches components to scene objects, switches their active flag and builds their paths; World
 * is notified only after the object itself has changed.
 */
#include "engine/core/GameObject.h"

#include <atomic>

#include "engine/core/World.h"

namespace engine {

namespace detail {
int NextCastBit() {
    static std::atomic<int> next{0};
    return next++;
}
}  // namespace detail

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    World::OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::OnActiveChanged(this);
}

std::string GameObject::Path() const {
    // Built from the leaf upward: for `c` under `b` under the root `a` it goes c, b/c, a/b/c.
    std::string path = name_;
    for (Transform* p = transform_->parent(); p; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}

}  // namespace engine
