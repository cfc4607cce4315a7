// Screen layout files (content/ui/), read as each screen's file in turn: a
// file the check passes builds, every object the screen's wiring takes is
// there with the component it is wired as, and its motions run.
#include "content/scenes/Scenes.h"
#include "content/scenes/UiLayout.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "fuzz/Fuzzing.h"

namespace {

void Check(const std::filesystem::path& dir, const ui::ScreenFile& screen) {
    if (!ui::CheckScreen(dir, screen).empty()) return;
    engine::World::Reset();
    engine::GameObject* canvas = engine::CreateUIObject("Canvas");
    const ui::Layout layout = ui::Layout::Build(dir, screen, canvas->transform());
    FUZZ_CHECK(layout.root());
    for (const ui::Need& need : screen.needs) {
        engine::GameObject* object = layout.Find(need.name);
        FUZZ_CHECK(object);
        switch (need.kind) {
            case ui::Need::Kind::Button:
                FUZZ_CHECK(object->GetComponent<engine::Button>());
                break;
            case ui::Need::Kind::Image:
                FUZZ_CHECK(object->GetComponent<engine::Image>());
                break;
            case ui::Need::Kind::Text:
                FUZZ_CHECK(object->GetComponent<engine::Text>());
                break;
            case ui::Need::Kind::Object:
                break;
        }
    }
    // A popup's entrances and bobs run on the built objects.
    engine::UIEvent show;
    layout.PopInOn(show);
    show.Invoke();
    for (int frame = 0; frame < 3; ++frame) engine::World::Step(0.25f);
    engine::World::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    for (const ui::ScreenFile* screen : ScreenLayoutFiles()) {
        const std::filesystem::path& dir = scratch.Fresh();
        ScratchDir::Write(dir / "ui" / screen->file, AsText(data, size));
        Check(dir, *screen);
    }
    return 0;
}
