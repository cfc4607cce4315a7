/*
 * Holds the steps that popups share. A popup's needs are put together here first and checked
 * against its layout file; once the layout is built, PopupShell adds the common components, and
 * its result is what the close button and reward wiring work on.
 */
#include "content/scenes/main/PopupShell.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/RewardPopup.h"

using engine::GameObject;
using Kind = ui::Need::Kind;

ui::ScreenFile PopupFile(const char* file, std::vector<ui::Need> own) {
    // The struct keeps the bare pointer, so the file name must outlive it; the callers pass
    // literals.
    ui::ScreenFile screen{file, {{"panel"}}};
    screen.needs.insert(screen.needs.end(), own.begin(), own.end());
    return screen;
}

ui::ScreenFile RewardPopupFile(const char* file, std::vector<ui::Need> own) {
    std::vector<ui::Need> needs{
        {"reward/txtMoney", Kind::Text}, {"btnReward", Kind::Button}, {"btnNotks", Kind::Button}};
    needs.insert(needs.end(), own.begin(), own.end());
    // The muscle-up popup's eleven names become fourteen here and fifteen with the panel.
    return PopupFile(file, std::move(needs));
}

Popup PopupShell(const ui::Layout& layout) {
    GameObject* root = layout.root();
    root->AddComponent<engine::CanvasGroup>();
    GameObject* panel = layout.Find("panel");
    auto* base = root->AddComponent<BaseUI>();
    base->PopupShow = panel;
    base->soundOpen = true;
    base->soundClose = true;
    layout.PopInOn(base->eventShow);
    return {root, base};
}

// The popup must list btnClose among its own needs, as PopupFile adds only the panel.
void CloseButton(const Popup& popup, const ui::Layout& layout) {
    layout.Get<engine::Button>("btnClose")->onClick.AddListener([base = popup.base] {
        base->HidePopup(true);
    });
}

void RewardParts(const Popup& popup, RewardPopup* reward, const ui::Layout& layout) {
    BaseUI* base = popup.base;
    // Undoes what PopupShell set, so it must run after it.
    base->soundClose = false;
    base->eventHide.AddListener([reward] { reward->Onclose(); });
    reward->txtMoney = layout.Get<engine::Text>("reward/txtMoney");
    reward->btnReward = layout.Get<engine::Button>("btnReward");
    reward->btnNotks = layout.Get<engine::Button>("btnNotks");
}
