#include "content/scenes/main/PopupShell.h"

#include "content/scenes/UiKit.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"

using engine::GameObject;
using engine::Transform;
using ui::kCentre;
using ui::kTop;
using ui::kTopRight;

GameObject* PopupShell(GameObject* popup, const std::string& title, glm::vec2 panelSize,
                       BaseUI*& base) {
    engine::RectOf(popup)->Stretch();
    popup->AddComponent<engine::CanvasGroup>();
    ui::Image(popup, "", ui::kDim)->preserveAspect = false;
    GameObject* panel = ui::Rect("panel", popup->transform(), kCentre, {0, 0}, panelSize);
    ui::Sliced(panel, "popup_frame");
    GameObject* header =
        ui::Rect("title", panel->transform(), kTop, {0, -22}, {panelSize.x - 80, 96});
    ui::Label(header, title, 64);
    base = popup->AddComponent<BaseUI>();
    base->PopupShow = panel;
    base->soundOpen = true;
    base->soundClose = true;
    return panel;
}

void CloseButton(GameObject* panel, BaseUI* base) {
    engine::Button* close =
        ui::IconButton("btnClose", panel->transform(), kTopRight, {14, 14}, 110, "close_x");
    close->onClick.AddListener([base] { base->HidePopup(true); });
}

engine::Text* RewardAmount(GameObject* panel, float y) {
    GameObject* money = ui::Rect("reward", panel->transform(), kTop, {0, y}, {500, 110});
    ui::Sliced(money, "pill_dark");
    ui::Image(ui::Rect("coin", money->transform(), {0, 0.5f}, {40, 0}, {96, 96}), "icon_coin");
    return ui::Label(ui::Rect("txtMoney", money->transform(), {0, 0.5f}, {150, 0}, {320, 96}), "0",
                     72, ui::kWhite, engine::Text::HAlign::Left);
}

// The buttons are direct children of the popup so a script names them
// "UIMuscleUp/btnNotks". They sit on the panel's lower edge and pop in a
// moment after it.
void RewardButtons(GameObject* popup, float panelHeight, BaseUI* base, engine::Button*& reward,
                   engine::Button*& plain) {
    const float bottom = -panelHeight / 2.0f;
    reward = ui::Button("btnReward", popup->transform(), kCentre, {0, bottom + 265}, {520, 150},
                        "button_orange", "x5", 64);
    ui::Image(ui::Rect("icon", reward->transform(), {0, 0.5f}, {40, 6}, {96, 96}), "icon_video");
    plain = ui::Button("btnNotks", popup->transform(), kCentre, {0, bottom + 110}, {380, 100},
                       "button_blue", "No, thanks", 44);
    for (engine::Button* button : {reward, plain}) {
        Transform* t = button->transform();
        base->eventShow.AddListener([t] {
            t->localScale = glm::vec3(0.0f);
            engine::DoScale(t, 1.0f, 0.4f).SetDelay(0.2f).SetEase(engine::Ease::OutBack);
        });
    }
}
