#pragma once

#include <functional>

#include <glm/vec2.hpp>

namespace engine {

// Answers whether the primary pointer is over an interface element. The UI
// layer installs its hit test; with no interface on screen the answer is no.
class EventSystem {
public:
    using HitTest = std::function<bool(glm::vec2 screenPoint)>;
    static void SetHitTest(HitTest test);
    static bool IsPointerOverUI();
};

}  // namespace engine
