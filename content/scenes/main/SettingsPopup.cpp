// The settings popup: music, sound and vibration toggles, render quality,
// and quit. Its layout is content/ui/settings_popup.json; this file wires
// the objects by name.
#include <array>
#include <string>

#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/presentation/UISetting.h"

using Kind = ui::Need::Kind;

namespace {

const char* const kToggles[] = {"btnMusic", "btnSound", "btnVibration"};

std::string Quality(std::size_t row) {
    return "btnQuality" + std::to_string(row);
}

ui::ScreenFile File() {
    std::vector<ui::Need> needs{{"btnClose", Kind::Button}, {"btnQuit", Kind::Button}};
    for (const char* toggle : kToggles) {
        needs.push_back({toggle, Kind::Button});
        needs.push_back({std::string(toggle) + "/off"});
        needs.push_back({std::string(toggle) + "/on"});
    }
    for (std::size_t i = 0; i < UISetting::kQualityRows; ++i) {
        needs.push_back({Quality(i), Kind::Button});
        needs.push_back({Quality(i) + "/txt", Kind::Text});
    }
    return PopupFile("settings_popup.json", std::move(needs));
}

}  // namespace

const ui::ScreenFile& SettingsPopupFile() {
    static const ui::ScreenFile file = File();
    return file;
}

BaseUI* BuildSettingsPopup(engine::Transform* canvas) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), SettingsPopupFile(), canvas);
    if (!layout.root()) return nullptr;  // the content check has named the fault
    const Popup popup = PopupShell(layout);
    CloseButton(popup, layout);
    auto* setting = popup.root->AddComponent<UISetting>();

    // The toggles, each with its off and on indicator.
    engine::Button** buttons[] = {&setting->btnMusic, &setting->btnSound, &setting->btnVibration};
    std::array<engine::GameObject*, 2>* indicators[] = {&setting->objMusic, &setting->objSound,
                                                        &setting->objVibration};
    for (std::size_t i = 0; i < std::size(kToggles); ++i) {
        *buttons[i] = layout.Get<engine::Button>(kToggles[i]);
        *indicators[i] = {layout.Find(std::string(kToggles[i]) + "/off"),
                          layout.Find(std::string(kToggles[i]) + "/on")};
    }

    // Render quality: each row's button shows its value.
    for (std::size_t i = 0; i < UISetting::kQualityRows; ++i) {
        setting->btnQuality[i] = layout.Get<engine::Button>(Quality(i));
        setting->txtQuality[i] = layout.Get<engine::Text>(Quality(i) + "/txt");
    }

    setting->btnQuit = layout.Get<engine::Button>("btnQuit");
    return popup.base;
}
