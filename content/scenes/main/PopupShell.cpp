#include "content/scenes/main/PopupShell.h"

#include "content/scenes/UiKit.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/RewardPopup.h"

using engine::GameObject;
using engine::Transform;
using Kind = ui::Need::Kind;

ui::ScreenFile PopupFile(const char* file, std::vector<ui::Need> own) {
    ui::ScreenFile screen{file, {{"panel"}}};
    screen.needs.insert(screen.needs.end(), own.begin(), own.end());
    return screen;
}

ui::ScreenFile RewardPopupFile(const char* file, std::vector<ui::Need> own) {
    std::vector<ui::Need> needs{
        {"reward/txtMoney", Kind::Text}, {"btnReward", Kind::Button}, {"btnNotks", Kind::Button}};
    needs.insert(needs.end(), own.begin(), own.end());
    return PopupFile(file, std::move(needs));
}

namespace {

BaseUI* Frame(GameObject* root, GameObject* panel) {
    auto* base = root->AddComponent<BaseUI>();
    base->PopupShow = panel;
    base->soundOpen = true;
    base->soundClose = true;
    return base;
}

}  // namespace

Popup PopupShell(const ui::Layout& layout) {
    GameObject* root = layout.root();
    root->AddComponent<engine::CanvasGroup>();
    GameObject* panel = layout.Find("panel");
    BaseUI* base = Frame(root, panel);
    layout.PopInOn(base->eventShow);
    return {root, panel, base};
}

Popup PopupShell(Transform* canvas, const std::string& name, const std::string& title,
                 glm::vec2 panelSize) {
    GameObject* root = engine::CreateUIObject(name, canvas);
    engine::RectOf(root)->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    ui::Image(root, "", ui::kDim)->preserveAspect = false;
    GameObject* panel = ui::Rect("panel", root->transform(), ui::kCentre, {0, 0}, panelSize);
    ui::Sliced(panel, "popup_frame");
    GameObject* header =
        ui::Rect("title", panel->transform(), ui::kTop, {0, -22}, {panelSize.x - 80, 96});
    ui::Label(header, title, 64);
    return {root, panel, Frame(root, panel)};
}

void CloseButton(const Popup& popup) {
    engine::Button* close = ui::IconButton("btnClose", popup.panel->transform(), ui::kTopRight,
                                           {14, 14}, 110, "close_x");
    close->onClick.AddListener([base = popup.base] { base->HidePopup(true); });
}

void CloseButton(const Popup& popup, const ui::Layout& layout) {
    layout.Get<engine::Button>("btnClose")->onClick.AddListener([base = popup.base] {
        base->HidePopup(true);
    });
}

void RewardParts(const Popup& popup, RewardPopup* reward, const ui::Layout& layout) {
    BaseUI* base = popup.base;
    base->soundClose = false;
    base->eventHide.AddListener([reward] { reward->Onclose(); });
    reward->txtMoney = layout.Get<engine::Text>("reward/txtMoney");
    reward->btnReward = layout.Get<engine::Button>("btnReward");
    reward->btnNotks = layout.Get<engine::Button>("btnNotks");
}
