#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <type_traits>

#include "engine/core/InplaceFunction.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/core/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // loops alternate direction: start to end, end to start, ...
};

// What a tween calls back (on completion, after each step), held in place.
using TweenCallback = InplaceFunction<void()>;

namespace detail {

// Reads the start value (and turns a relative end into an absolute one).
using TweenCapture = InplaceFunction<void(bool relative), 64>;
// Writes the value at an eased progress (0 = start, 1 = end; may overshoot).
using TweenApply = InplaceFunction<void(float eased), 64>;

// One running tween. Shared by the tween list and every Tween handle to it.
struct TweenState {
    Ref<Object> target;
    bool hasTarget = false;  // a tween made without a target never dies with one
    std::uint64_t generation = 0;

    float duration = 0.0f;
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    EaseFunction customEase;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool relative = false;
    TweenCallback onComplete;
    TweenCallback onUpdate;
    TweenCapture capture;
    TweenApply apply;

    double delayLeft = 0.0;
    double elapsed = 0.0;  // within the current loop
    int completedLoops = 0;
    bool started = false;  // the start value was captured
    bool paused = false;
    bool active = true;
};

template <class T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

template <TweenValue T>
T Interpolate(const T& from, const T& to, float t) {
    // The ends are returned as they are: a + (b - a) * 1 can miss b by rounding.
    if (t == 0.0f) return from;
    if (t == 1.0f) return to;
    if constexpr (std::is_same_v<T, glm::quat>) {
        return glm::slerp(from, to, t);
    } else if constexpr (std::is_same_v<T, double>) {
        return from + (to - from) * static_cast<double>(t);
    } else {
        return from + (to - from) * t;
    }
}

template <TweenValue T>
T AddRelative(const T& start, const T& by) {
    if constexpr (std::is_same_v<T, glm::quat>) {
        return start * by;
    } else {
        return start + by;
    }
}

}  // namespace detail

// A handle to a tween: a property animated from its value when the tween
// starts to an end value over a duration with an ease. Setters return the
// handle, so a tween reads as one statement:
//   Tweens::To<float>(...).SetEase(Ease::OutBounce).SetDelay(0.5f).OnComplete(done);
// Set delay, loops and relative right after creating the tween: the tween
// starts (reads its start value) in the first tween step after its delay.
// An empty handle (default-constructed) ignores every call.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction curve);
    Tween& SetEase(const AnimationCurve& curve) { return SetEase(curve.AsEase()); }
    Tween& SetDelay(float seconds);
    // loops: how many times the tween runs (-1: for ever, until killed).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on unscaled time: keeps moving while the game is frozen.
    Tween& SetUnscaled(bool unscaled = true);
    // The end value is an offset from the start value (a turn, for rotations).
    Tween& SetRelative(bool relative = true);
    // Runs once, after the final value was written.
    Tween& OnComplete(TweenCallback callback);
    // Runs after every step that wrote a value.
    Tween& OnUpdate(TweenCallback callback);

    // Stops the tween where it is; with complete, it first jumps to its end
    // and calls OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end (of all loops; of the current loop when looping for
    // ever) and calls OnComplete.
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    // Not yet completed or killed (a paused tween is active).
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds into the current loop, and the length of one loop.
    float Elapsed() const;
    float Duration() const;
    int CompletedLoops() const;

private:
    friend struct Tweens;
    explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}
    detail::TweenState* Live() const;

    std::shared_ptr<detail::TweenState> state_;
};

// The tween list. Tweens advance once per frame, in frame step 8, in the
// order they were created, on Time::deltaTime (or the unscaled delta). A
// tween created during a frame first advances in that frame's tween step (a
// tween created by a tween callback, in the next frame's). When its target
// object is destroyed a tween dies silently: no setter, no callback.
struct Tweens {
    // Animates a property through a getter and a setter. The target is the
    // object the property belongs to (for Kill and for the lifetime check);
    // nullptr makes a tween that belongs to nothing.
    template <detail::TweenValue T>
    static Tween To(Ref<Object> target, std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        struct Values {
            T start{};
            T end{};
        };
        auto values = std::allocate_shared<Values>(RecyclingAllocator<Values>());
        values->end = end;
        auto capture = [values, getter = std::move(getter)](bool relative) {
            values->start = getter();
            if (relative) values->end = detail::AddRelative(values->start, values->end);
        };
        auto apply = [values, setter = std::move(setter)](float eased) {
            setter(detail::Interpolate(values->start, values->end, eased));
        };
        return Add(std::move(target), duration, std::move(capture), std::move(apply));
    }

    // The building block of To and the shortcuts: `capture` reads the start,
    // `apply` writes the value at an eased progress.
    static Tween Add(Ref<Object> target, float duration, detail::TweenCapture capture,
                     detail::TweenApply apply);

    // Kills every tween whose target is exactly `target` (a transform's tweens
    // are not its object's); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static std::size_t ActiveCount();
};

}  // namespace engine
