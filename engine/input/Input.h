#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The primary pointer (touch or left mouse button). Platform code and the
// headless script queue raw events; the input step of each frame applies
// them, so a frame sees a consistent state.
class Input {
public:
    struct PointerEvent {
        enum class Kind { Down, Up, Move };
        Kind kind;
        glm::vec2 position;  // screen pixels, origin top-left
    };

    // Keys of desktop builds that the game reads (a phone has none).
    enum class Key { F3, F5, Count };
    // The key of a name ("F3") and back, as scripts spell them.
    static std::optional<Key> KeyNamed(std::string_view name);
    static const char* NameOf(Key key);

    static void Queue(const PointerEvent& event);
    // A finger of a touch screen. The first finger down drives the pointer
    // until it lifts; other fingers meanwhile are ignored, so a second
    // finger never presses, releases or drags anything.
    struct TouchEvent {
        PointerEvent::Kind kind;
        std::int64_t fingerId;
        glm::vec2 position;  // screen pixels, origin top-left
    };
    static void QueueTouch(const TouchEvent& event);
    static void QueueKeyDown(Key key);
    // Called, in the input step, with each press and release the frame
    // applies, whoever queued it (window or script): a recorder's hook.
    // An empty function removes it.
    static void SetAppliedObserver(std::function<void(const PointerEvent&)> observer);
    // The same for each key the frame applies.
    static void SetKeyObserver(std::function<void(Key)> observer);
    // The input step of the frame.
    static void BeginFrame();
    static void Reset();

    static bool GetMouseButtonDown(int button);  // went down in this frame
    static bool GetMouseButton(int button);      // is down
    static bool GetMouseButtonUp(int button);    // went up in this frame
    static glm::vec2 mousePosition();
    static bool GetKeyDown(Key key);  // pressed in this frame

    // This frame's events in arrival order, for the UI event system.
    static const std::vector<PointerEvent>& FrameEvents();

    // Screen size in pixels (the reference size in headless runs).
    static inline glm::vec2 screenSize{1080.0f, 1920.0f};
    // Pixels at each edge of the screen that a notch, a camera cut-out or
    // rounded corners hide (left, top, right, bottom); the interface keeps
    // its controls out of them.
    static inline glm::vec4 safeAreaInsets{0.0f};
};

}  // namespace engine
