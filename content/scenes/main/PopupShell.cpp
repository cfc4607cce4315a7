#include "content/scenes/main/PopupShell.h"

#include "content/scenes/UiKit.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/RewardPopup.h"

using engine::GameObject;
using engine::Transform;
using ui::kCentre;
using ui::kTop;
using ui::kTopRight;

Popup PopupShell(Transform* canvas, const std::string& name, const std::string& title,
                 glm::vec2 panelSize) {
    GameObject* root = engine::CreateUIObject(name, canvas);
    engine::RectOf(root)->Stretch();
    root->AddComponent<engine::CanvasGroup>();
    ui::Image(root, "", ui::kDim)->preserveAspect = false;
    GameObject* panel = ui::Rect("panel", root->transform(), kCentre, {0, 0}, panelSize);
    ui::Sliced(panel, "popup_frame");
    GameObject* header =
        ui::Rect("title", panel->transform(), kTop, {0, -22}, {panelSize.x - 80, 96});
    ui::Label(header, title, 64);
    auto* base = root->AddComponent<BaseUI>();
    base->PopupShow = panel;
    base->soundOpen = true;
    base->soundClose = true;
    return {root, panel, base};
}

void CloseButton(const Popup& popup) {
    engine::Button* close =
        ui::IconButton("btnClose", popup.panel->transform(), kTopRight, {14, 14}, 110, "close_x");
    close->onClick.AddListener([base = popup.base] { base->HidePopup(true); });
}

engine::Text* RewardAmount(GameObject* panel, float y) {
    GameObject* money = ui::Rect("reward", panel->transform(), kTop, {0, y}, {500, 110});
    ui::Sliced(money, "pill_dark");
    ui::Image(ui::Rect("coin", money->transform(), {0, 0.5f}, {40, 0}, {96, 96}), "icon_coin");
    return ui::Label(ui::Rect("txtMoney", money->transform(), {0, 0.5f}, {150, 0}, {320, 96}), "0",
                     72, ui::kWhite, engine::Text::HAlign::Left);
}

void RewardButtons(GameObject* parent, float panelHeight, BaseUI* base, engine::Button*& reward,
                   engine::Button*& plain) {
    // Five times after an ad, or plain; they pop in a moment after the panel.
    const float bottom = -panelHeight / 2.0f;
    Transform* t = parent->transform();
    reward = ui::Button("btnReward", t, kCentre, {0, bottom + 265}, {520, 150}, "button_orange",
                        "x5", 64);
    ui::Image(ui::Rect("icon", reward->transform(), {0, 0.5f}, {40, 6}, {96, 96}), "icon_video");
    plain = ui::Button("btnNotks", t, kCentre, {0, bottom + 110}, {380, 100}, "button_blue",
                       "No, thanks", 44);
    for (engine::Button* button : {reward, plain}) {
        Transform* bt = button->transform();
        base->eventShow.AddListener([bt] {
            bt->localScale = glm::vec3(0.0f);
            engine::DoScale(bt, 1.0f, 0.4f).SetDelay(0.2f).SetEase(engine::Ease::OutBack);
        });
    }
}

void RewardParts(const Popup& popup, RewardPopup* reward, float amountY) {
    BaseUI* base = popup.base;
    base->soundClose = false;
    base->eventHide.AddListener([reward] { reward->Onclose(); });
    reward->txtMoney = RewardAmount(popup.panel, amountY);

    RewardButtons(popup.root, engine::RectOf(popup.panel)->sizeDelta.y, base, reward->btnReward,
                  reward->btnNotks);
}
