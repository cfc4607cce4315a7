// The dumbbell unlock popup: the new weight and the reward.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/idle_ui/UIUnlockDumbell.h"

using engine::GameObject;
using engine::Transform;
using ui::kTop;

// Tall enough that the reward buttons sit below the reward amount.
constexpr float kPanelHeight = 1060;

void BuildUnlockDumbellPopup(Transform* canvas) {
    GameObject* popup = engine::CreateUIObject("UIUnlockDumbell", canvas);
    BaseUI* base = nullptr;
    GameObject* panel = PopupShell(popup, "NEW DUMBBELL!", {900, kPanelHeight}, base);
    base->soundClose = false;  // the popup plays its own closing sound
    auto* unlock = popup->AddComponent<UIUnlockDumbell>();
    base->eventHide.AddListener([unlock] { unlock->Onclose(); });
    Transform* t = panel->transform();

    // The new weight.
    ui::Image(ui::Rect("icon", t, kTop, {0, -150}, {260, 260}), "icon_weight");
    unlock->txtWeight =
        ui::Label(ui::Rect("txtWeight", t, kTop, {0, -430}, {600, 110}), "5 kg", 96, ui::kGold);

    // The reward and its two buttons.
    unlock->txtMoney = RewardAmount(panel, -570);
    RewardButtons(popup, kPanelHeight, base, unlock->btnReward, unlock->btnNotks);
}
