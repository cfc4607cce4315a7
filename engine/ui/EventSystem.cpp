/*
 * Answers whether the pointer is over the interface through one replaceable hit test, and says no
 * while none is set.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"

namespace engine {
namespace {
EventSystem::HitTest& Test() {
    static EventSystem::HitTest test;
    return test;
}
}  // namespace

void EventSystem::SetHitTest(HitTest test) { Test() = std::move(test); }

bool EventSystem::IsPointerOverUI() { return Test() && Test()(Input::mousePosition()); }

}  // namespace engine
