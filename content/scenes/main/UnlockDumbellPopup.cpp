// The dumbbell unlock popup: the new weight and the reward.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/idle_ui/UIUnlockDumbell.h"

using engine::GameObject;
using engine::Transform;
using ui::kTop;

// Tall enough that the reward buttons sit below the reward amount, which
// ends the content.
constexpr float kPanelHeight = 1060;

void BuildUnlockDumbellPopup(Transform* canvas) {
    GameObject* panel = nullptr;
    auto* unlock = RewardPopupShell<UIUnlockDumbell>(canvas, "UIUnlockDumbell", "NEW DUMBBELL!",
                                                     {900, kPanelHeight}, -570, panel);
    Transform* t = panel->transform();

    // The new weight.
    ui::Image(ui::Rect("icon", t, kTop, {0, -150}, {260, 260}), "icon_weight");
    unlock->txtWeight =
        ui::Label(ui::Rect("txtWeight", t, kTop, {0, -430}, {600, 110}), "5 kg", 96, ui::kGold);
}
