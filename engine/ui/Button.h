#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// What a pointer handler is told.
struct PointerEventData {
    glm::vec2 position;  // framebuffer pixels, origin bottom-left
};

// Components implement the events they want; the event system looks for
// the first handler from the object under the pointer up to its root.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

// A list of scene-configured callbacks, invoked in order.
class UIEvent {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const {
        const auto listeners = listeners_;  // a listener may rewire the list
        for (const auto& listener : listeners) listener();
    }
    std::size_t size() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

class Graphic;

// A pressable control: tints its target graphic while pressed or disabled
// and invokes onClick when a press is released over it.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerExitHandler,
               public IPointerEnterHandler {
public:
    bool interactable = true;
    UIEvent onClick;
    Graphic* targetGraphic = nullptr;  // none: the Graphic on this object
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.75f};

    // Interactable itself and under interactable canvas groups.
    bool IsInteractable() const;
    // The tint the target graphic shows now.
    glm::vec4 CurrentTint() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

private:
    bool pressed_ = false;
    bool inside_ = false;
};

}  // namespace engine
