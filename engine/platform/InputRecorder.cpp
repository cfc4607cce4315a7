#include "engine/platform/InputRecorder.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/Reachability.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

struct Press {
    double time;
    std::int64_t frame;
    std::string path;  // empty: a tap at the point
    glm::vec2 reference;
};

struct Recorder {
    std::ofstream out;
    std::optional<Press> press;
    bool failed = false;
};

std::optional<Recorder> recorder;

// Six decimals replay on the frame they were taken: a script command runs
// once game time is within 1e-6 s of it.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

void WriteLine(const std::string& line) {
    recorder->out << line << '\n' << std::flush;
    if (!recorder->out) recorder->failed = true;
}

// The shortest trailing part of the object's path that names it alone.
std::string UniquePath(GameObject* object) {
    const std::string full = object->Path();
    for (std::size_t at = full.size(); at != std::string::npos && at > 0;) {
        at = full.rfind('/', at - 1);
        const std::string tail = at == std::string::npos ? full : full.substr(at + 1);
        if (World::FindByPath(tail).size() == 1) return tail;
    }
    return {};
}

// The button under a screen point (input pixels, origin top-left), named by
// a path a script can use, or empty.
std::string ButtonAt(glm::vec2 point) {
    Graphic* graphic = EventSystem::Raycast({point.x, Input::screenSize.y - point.y});
    if (!graphic) return {};
    for (Transform* t = graphic->gameObject()->transform(); t; t = t->parent()) {
        if (!t->gameObject()->GetComponent<Button>()) continue;
        const std::string path = UniquePath(t->gameObject());
        // A scripted click presses the centre: it must reach the same button.
        if (path.empty() || !EventSystem::CentreReaches(t->gameObject())) return {};
        return path;
    }
    return {};
}

void WritePress(const Press& p, double releaseTime, std::int64_t releaseFrame) {
    // A release on the next frame is what a script's click or tap does.
    const bool quick = releaseFrame <= p.frame + 1;
    if (p.path.empty())
        WriteLine(Number(p.time) + " tap " + Number(p.reference.x) + " " + Number(p.reference.y));
    else if (quick)
        WriteLine(Number(p.time) + " click " + p.path);
    else
        WriteLine(Number(p.time) + " hold " + p.path + " " + Number(releaseTime - p.time));
}

void OnPointer(const Input::PointerEvent& e) {
    if (e.kind == Input::PointerEvent::Kind::Down) {
        const glm::vec2 reference = ScreenToScript(e.position);
        recorder->press =
            Press{Time::unscaledTime, Time::frameCount, ButtonAt(e.position), reference};
    } else if (e.kind == Input::PointerEvent::Kind::Up && recorder->press) {
        WritePress(*recorder->press, Time::unscaledTime, Time::frameCount);
        recorder->press.reset();
    }
}

void OnKey(Input::Key key) {
    WriteLine(Number(Time::unscaledTime) + " key " + Input::NameOf(key));
}

void OnNetwork(bool reachable) {
    WriteLine(Number(Time::unscaledTime) + (reachable ? " online" : " offline"));
}

}  // namespace

bool InputRecorder::Start(const std::filesystem::path& file, const std::string& header) {
    recorder.emplace();
    recorder->out.open(file, std::ios::trunc);
    if (!recorder->out) {
        recorder.reset();
        return false;
    }
    WriteLine("# " + header);
    Input::SetAppliedObserver(OnPointer);
    Input::SetKeyObserver(OnKey);
    Reachability::SetChangeObserver(OnNetwork);
    return !recorder->failed;
}

bool InputRecorder::Stop() {
    if (!recorder) return true;
    Input::SetAppliedObserver({});
    Input::SetKeyObserver({});
    Reachability::SetChangeObserver({});
    // A press still held at the end is released at the run's last moment.
    if (recorder->press) WritePress(*recorder->press, Time::unscaledTime, Time::frameCount);
    const bool ok = !recorder->failed;
    recorder.reset();
    return ok;
}

}  // namespace engine
