// Screen layout files (content/ui/), read as the upgrade panel's: a file the
// check passes builds, and every object the panel's wiring takes is there
// with the component it is wired as.
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "fuzz/Fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static const ScratchDir scratch;
    const std::filesystem::path& dir = scratch.Fresh();
    ScratchDir::Write(dir / "ui" / "upgrade_panel.json", AsText(data, size));
    const ui::ScreenFile& screen = UpgradePanelFile();
    if (!ui::CheckScreen(dir, screen).empty()) return 0;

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
    engine::World::Reset();
    return 0;
}
