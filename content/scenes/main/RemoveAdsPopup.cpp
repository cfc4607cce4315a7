// The no-ads popup. The store purchase does not exist in this build: the
// popup says so honestly.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"

using engine::GameObject;
using ui::kTop;

BaseUI* BuildRemoveAdsPopup(engine::Transform* canvas) {
    const Popup popup = PopupShell(canvas, "UIRemoveAds", "NO ADS", {820, 780});
    CloseButton(popup);
    GameObject* panel = popup.panel;
    ui::Image(ui::Rect("icon", panel->transform(), kTop, {0, -150}, {170, 170}), "icon_remove_ads");
    auto* text =
        ui::Label(ui::Rect("txtInfo", panel->transform(), kTop, {0, -345}, {700, 180}),
                  "Ad-free play comes with the store version of Idle Trainer.", 46, ui::kInk);
    text->wrap = true;
    text->verticalAlignment = engine::Text::VAlign::Top;
    text->outlineWidth = 0;
    engine::Button* ok = ui::Button("btnOk", panel->transform(), {0.5f, 0}, {0, 60}, {380, 130},
                                    "button_green", "OK");
    ok->onClick.AddListener([base = popup.base] { base->HidePopup(true); });
    return popup.base;
}
