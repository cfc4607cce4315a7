#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

// A copyable callable like std::function, held inside the object instead of
// on the heap, so callbacks made every frame (timers, tweens) cost no
// allocation. A callable larger than Capacity does not compile: give it a
// smaller capture (a pointer to the state instead of the state).
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InplaceFunction> &&
             std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>) InplaceFunction(F&& f) {
        using Stored = std::remove_cvref_t<F>;
        static_assert(sizeof(Stored) <= Capacity, "the callable does not fit: capture less");
        static_assert(alignof(Stored) <= alignof(std::max_align_t));
        if constexpr (std::is_pointer_v<Stored> || requires { static_cast<bool>(f); }) {
            if (!f) return;  // an empty std::function or a null pointer stays empty
        }
        ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(f));
        ops_ = &kOps<Stored>;
    }

    InplaceFunction(const InplaceFunction& other) : ops_(other.ops_) {
        if (ops_) ops_->copy(storage_, other.storage_);
    }
    InplaceFunction(InplaceFunction&& other) noexcept : ops_(other.ops_) {
        if (ops_) ops_->move(storage_, other.storage_);
        other.ops_ = nullptr;
    }
    InplaceFunction& operator=(const InplaceFunction& other) {
        if (this != &other) {
            InplaceFunction copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Clear();
            ops_ = other.ops_;
            if (ops_) ops_->move(storage_, other.storage_);
            other.ops_ = nullptr;
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Clear();
        return *this;
    }
    ~InplaceFunction() { Clear(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const {
        return ops_->call(const_cast<std::byte*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);  // destroys what it moved from
        void (*destroy)(void*);
    };
    template <class F>
    static constexpr Ops kOps{
        [](void* f, Args&&... args) -> R {
            return (*static_cast<F*>(f))(std::forward<Args>(args)...);
        },
        [](void* to, const void* from) { ::new (to) F(*static_cast<const F*>(from)); },
        [](void* to, void* from) {
            ::new (to) F(std::move(*static_cast<F*>(from)));
            static_cast<F*>(from)->~F();
        },
        [](void* f) { static_cast<F*>(f)->~F(); },
    };

    void Clear() {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) std::byte storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
