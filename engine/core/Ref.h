#pragma once

#include <memory>

namespace engine {

// Shared by an engine object and every Ref to it; cleared when the object is
// really destroyed (at the end of the frame of its Destroy).
struct Lifeline {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : lifeline_(std::make_shared<Lifeline>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { lifeline_->alive = false; }

    const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }

private:
    std::shared_ptr<Lifeline> lifeline_;
};

// A reference to a scene object or component that reads as empty once the
// object is destroyed, so a stale manager instance or pool entry can be tested
// instead of being walked into.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), lifeline_(object ? object->lifeline() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return lifeline_ && lifeline_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Lifeline> lifeline_;
};

}  // namespace engine
