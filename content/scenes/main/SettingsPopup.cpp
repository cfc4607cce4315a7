// The settings popup: music, sound and vibration toggles, render quality,
// and quit.
#include <array>

#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/presentation/AnimHelpers.h"
#include "game/presentation/UISetting.h"

using engine::GameObject;
using ui::kTop;

BaseUI* BuildSettingsPopup(engine::Transform* canvas) {
    const Popup popup = PopupShell(canvas, "UISetting", "SETTINGS", {860, 1560});
    CloseButton(popup);
    GameObject* panel = popup.panel;
    auto* setting = popup.root->AddComponent<UISetting>();

    // One row per toggle: icon, label, and an off/on switch.
    struct Row {
        const char* name;
        const char* label;
        const char* icon;
        engine::Button** button;
        std::array<GameObject*, 2>* indicators;
    };
    const Row rows[] = {
        {"btnMusic", "Music", "icon_music", &setting->btnMusic, &setting->objMusic},
        {"btnSound", "Sound", "icon_sound", &setting->btnSound, &setting->objSound},
        {"btnVibration", "Vibration", "icon_vibration", &setting->btnVibration,
         &setting->objVibration},
    };
    float y = -190;
    for (const Row& row : rows) {
        GameObject* line =
            ui::Rect(std::string(row.name) + "Row", panel->transform(), kTop, {0, y}, {720, 150});
        ui::Sliced(line, "panel", {0.93f, 0.91f, 1.0f, 1.0f});
        ui::Image(ui::Rect("icon", line->transform(), {0, 0.5f}, {24, 0}, {110, 110}), row.icon);
        ui::Label(ui::Rect("label", line->transform(), {0, 0.5f}, {150, 0}, {300, 100}), row.label,
                  54, ui::kInk, engine::Text::HAlign::Left)
            ->outlineWidth = 0;
        GameObject* toggle = ui::Rect(row.name, line->transform(), {1, 0.5f}, {-24, 0}, {190, 96});
        *row.button = toggle->AddComponent<engine::Button>();
        toggle->AddComponent<AnimButton>();
        // The toggle itself catches the pointer through its indicators.
        GameObject* off = ui::Fill("off", toggle->transform());
        ui::Image(off, "toggle_off")->minimumHitSize = {ui::kThumb, ui::kThumb};
        GameObject* on = ui::Fill("on", toggle->transform());
        ui::Image(on, "toggle_on")->minimumHitSize = {ui::kThumb, ui::kThumb};
        (*row.indicators)[0] = off;
        (*row.indicators)[1] = on;
        y -= 180;
    }

    // Render quality: a compact row each, its button showing the value.
    const char* const qualityLabels[UISetting::kQualityRows] = {"Anti-aliasing", "Shadows",
                                                                "Resolution", "Frame rate"};
    y -= 10;
    for (std::size_t i = 0; i < UISetting::kQualityRows; ++i) {
        GameObject* line = ui::Rect("quality" + std::to_string(i) + "Row", panel->transform(), kTop,
                                    {0, y}, {720, 96});
        ui::Label(ui::Rect("label", line->transform(), {0, 0.5f}, {24, 0}, {420, 80}),
                  qualityLabels[i], 44, ui::kInk, engine::Text::HAlign::Left)
            ->outlineWidth = 0;
        engine::Button* button = ui::Button("btnQuality" + std::to_string(i), line->transform(),
                                            {1, 0.5f}, {-24, 0}, {240, 90}, "button_blue", "-", 40);
        setting->btnQuality[i] = button;
        setting->txtQuality[i] = button->gameObject()
                                     ->transform()
                                     ->GetChild(0)
                                     ->gameObject()
                                     ->GetComponent<engine::Text>();
        // A thumb's height apart, so each button's press area stays its own.
        y -= 150;
    }

    // Quit along the bottom.
    setting->btnQuit = ui::Button("btnQuit", panel->transform(), {0.5f, 0}, {0, 70}, {460, 140},
                                  "button_red", "QUIT");
    return popup.base;
}
