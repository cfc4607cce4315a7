/*
 * Collects pointer and key input as it arrives and applies it once per frame. The queueing calls
 * only store what they get; BeginFrame turns that into the frame's state and notifies the
 * observers, and the getters read this state until the next BeginFrame. It all sits in one static
 * InputState behind S(), so BeginFrame has to run before the code that reads the frame's input.
 */
#include "engine/input/Input.h"

#include <array>
#include <iterator>
#include <optional>

namespace engine {
namespace {

struct InputState {
    std::vector<Input::PointerEvent> queued;
    std::vector<Input::PointerEvent> frame;
    bool down = false;
    bool wentDown = false;
    bool wentUp = false;
    glm::vec2 position{0.0f};
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Input::Key::Count);
    std::array<bool, kKeys> keysQueued{};
    std::array<bool, kKeys> keysDown{};
    std::function<void(const Input::PointerEvent&)> observer;
    std::function<void(Input::Key)> keyObserver;
    std::optional<std::int64_t> primaryFinger;
};

InputState& S() {
    static InputState state;
    return state;
}

}  // namespace

void Input::Queue(const PointerEvent& event) {
    S().queued.push_back(event);
}

void Input::QueueTouch(const TouchEvent& event) {
    InputState& s = S();
    if (event.kind == PointerEvent::Kind::Down && !s.primaryFinger)
        s.primaryFinger = event.fingerId;
    // An empty optional equals no finger id, so this also drops a finger left down after the
    // primary one lifted: with 7 down, 9 down, 7 up, finger 9 does nothing until it goes down
    // anew.
    if (s.primaryFinger != event.fingerId) return;  // a second finger
    if (event.kind == PointerEvent::Kind::Up) s.primaryFinger.reset();
    Queue({event.kind, event.position});
}

namespace {
constexpr const char* kKeyNames[] = {"F3", "F5"};  // by Key
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Input::Key::Count));
}  // namespace

std::optional<Input::Key> Input::KeyNamed(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

const char* Input::NameOf(Key key) {
    return kKeyNames[static_cast<std::size_t>(key)];
}

void Input::QueueKeyDown(Key key) {
    S().keysQueued[static_cast<std::size_t>(key)] = true;
}

void Input::BeginFrame() {
    InputState& s = S();
    s.keysDown = s.keysQueued;
    // Cleared before the observer runs, so a key queued from inside it waits for the next frame.
    s.keysQueued = {};
    if (s.keyObserver)
        for (std::size_t i = 0; i < s.keysDown.size(); ++i)
            if (s.keysDown[i]) s.keyObserver(static_cast<Key>(i));
    s.frame.clear();
    // The emptied frame buffer becomes the new queue; without the clear, last frame's events would
    // be queued again.
    s.frame.swap(s.queued);
    s.wentDown = false;
    s.wentUp = false;
    for (const PointerEvent& e : s.frame) {
        s.position = e.position;
        // Only a change of state counts, so a repeated Down moves the pointer but reaches no
        // observer. A tap within one frame sets both wentDown and wentUp and leaves down false.
        if (e.kind == PointerEvent::Kind::Down && !s.down) {
            s.down = true;
            s.wentDown = true;
            if (s.observer) s.observer(e);
        } else if (e.kind == PointerEvent::Kind::Up && s.down) {
            s.down = false;
            s.wentUp = true;
            if (s.observer) s.observer(e);
        }
    }
}

void Input::Reset() {
    // The observers survive a reset; everything else returns to its initial value.
    auto observer = std::move(S().observer);
    auto keyObserver = std::move(S().keyObserver);
    S() = InputState();
    S().observer = std::move(observer);
    S().keyObserver = std::move(keyObserver);
}

void Input::SetAppliedObserver(std::function<void(const PointerEvent&)> observer) {
    S().observer = std::move(observer);
}

void Input::SetKeyObserver(std::function<void(Key)> observer) {
    S().keyObserver = std::move(observer);
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && S().wentDown;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && S().down;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && S().wentUp;
}
bool Input::GetKeyDown(Key key) {
    return S().keysDown[static_cast<std::size_t>(key)];
}
glm::vec2 Input::mousePosition() {
    return S().position;
}
const std::vector<Input::PointerEvent>& Input::FrameEvents() {
    return S().frame;
}

}  // namespace engine
