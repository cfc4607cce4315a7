#pragma once

#include <string_view>

namespace engine {

// Implemented by components that animation events call. An Animator hands
// every event its clips pass to each enabled receiver on the Animator's own
// object, by the event's function name; a receiver ignores names it does not
// know.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view function) = 0;
};

}  // namespace engine
