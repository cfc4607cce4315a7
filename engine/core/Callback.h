#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

// A callable with identity. Built from (target, member function) it compares
// equal to any other callback built from the same pair, which is what lets a
// listener unregister by constructing a fresh callback for its own handler.
// Built from a lambda it is equal only to its own copies. An empty callback
// is allowed and calling it does nothing. Identity is compared as pointers:
// the target, the typed trampoline, and the member function pointer as its
// own type (never the bytes it is kept in, whose padding means nothing).
template <class... Args>
class Callback {
public:
    Callback() = default;

    template <class T>
    static Callback Of(T* target, void (T::*method)(Args...)) {
        static_assert(sizeof(method) <= kMethodBytes);
        Callback cb;
        cb.target_ = target;
        std::memcpy(cb.method_, &method, sizeof(method));
        cb.invoke_ = &InvokeMember<T>;
        cb.sameMethod_ = &SameMethod<T>;
        return cb;
    }

    template <class F>
    requires std::is_invocable_v<F&, Args...>
    static Callback From(F fn) {
        Callback cb;
        auto holder = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        cb.target_ = holder.get();
        cb.function_ = std::move(holder);
        cb.invoke_ = &InvokeFunction;
        return cb;
    }

    void operator()(Args... args) const {
        if (invoke_) invoke_(*this, args...);
    }

    explicit operator bool() const { return invoke_ != nullptr; }
    const void* target() const { return target_; }

    bool operator==(const Callback& other) const {
        // Equal trampolines mean the same target type, so both methods read
        // back as that type.
        return target_ == other.target_ && invoke_ == other.invoke_ &&
               (!sameMethod_ || sameMethod_(*this, other));
    }

private:
    static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);

    template <class T>
    static auto MethodOf(const Callback& self) {
        void (T::*method)(Args...);
        std::memcpy(&method, self.method_, sizeof(method));
        return method;
    }

    template <class T>
    static void InvokeMember(const Callback& self, Args... args) {
        (static_cast<T*>(self.target_)->*MethodOf<T>(self))(args...);
    }

    template <class T>
    static bool SameMethod(const Callback& a, const Callback& b) {
        return MethodOf<T>(a) == MethodOf<T>(b);
    }

    static void InvokeFunction(const Callback& self, Args... args) { (*self.function_)(args...); }

    void* target_ = nullptr;
    unsigned char method_[kMethodBytes] = {};
    void (*invoke_)(const Callback&, Args...) = nullptr;
    bool (*sameMethod_)(const Callback&, const Callback&) = nullptr;  // member callbacks only
    std::shared_ptr<std::function<void(Args...)>> function_;
};

using Action = Callback<>;

}  // namespace engine
