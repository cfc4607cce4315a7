#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Collision.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"

namespace engine {

class Component;
class GameObject;
class Transform;

namespace detail {
template <class T>
T* CastTo(Component* c);
}  // namespace detail

// A behaviour attached to a scene object. The hooks keep their usual meaning
// (see the table at the top of World.cpp, the one place that calls them).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Components of one batch (a scene load, an Instantiate) get Awake, and
    // all newly enabled components get Start, in ascending order of this
    // value; ties keep creation order. Set it before the component wakes.
    int executionOrder = 0;

    template <class T>
    T* GetComponent() const;

    // Timed routines owned by this component: the first step runs at once,
    // the rest across frames. They stop when the component is disabled or
    // destroyed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed call of one of this component's operations after `seconds` of
    // game time. Cancelled by CancelInvoke or the component's destruction.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        InvokeCallback(Action::Of(static_cast<T*>(this), method), seconds);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeCallback(Action::Of(static_cast<T*>(this), method));
    }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingCallback(
            Action::Of(static_cast<T*>(const_cast<Component*>(this)), method));
    }
    void CancelInvoke();

    // Keeps a timer subscription alive exactly as long as this component.
    void BindToLifetime(Subscription subscription);

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Without an override these mark the component, and the frame stops
    // calling them: most components have no per-frame work.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A physics contact of this object's body with another began.
    virtual void OnCollisionEnter(const Collision&) {}

private:
    friend class World;
    friend struct Lifecycle;
    friend class GameObject;
    template <class T>
    friend T* detail::CastTo(Component* c);

    void InvokeCallback(Action action, float seconds);
    void CancelInvokeCallback(const Action& action);
    bool IsInvokingCallback(const Action& action) const;

    GameObject* gameObject_ = nullptr;
    std::uint64_t serial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not since
    bool started_ = false;
    bool destroyQueued_ = false;
    bool lifecycle_ = true;  // false for Transform, which has no hooks
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    // What component lookups have learnt of this component's type: a bit per
    // type asked for, whether it was asked and whether the answer was yes.
    std::uint64_t castAsked_[2] = {0, 0};
    std::uint64_t castIsA_[2] = {0, 0};
    struct PendingInvoke {
        Action action;
        Subscription subscription;
    };
    std::vector<PendingInvoke> invokes_;
    std::vector<Subscription> boundSubscriptions_;
};

}  // namespace engine
