// The muscle-up popup: old and new muscle value, old and new stars, and the
// reward.
#include <array>

#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/idle_ui/UIMuscleUp.h"

using engine::GameObject;
using engine::Transform;
using ui::kTop;

namespace {

// Tall enough that the reward buttons sit below the reward amount, which
// ends the content.
constexpr float kPanelHeight = 1290;

// A row of three star slots; returns the lit stars.
std::array<GameObject*, 3> StarRow(const std::string& name, Transform* parent, glm::vec2 at) {
    GameObject* row = ui::Rect(name, parent, kTop, at, {240, 72});
    std::array<GameObject*, 3> lit{};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot = ui::Rect("slot" + std::to_string(i), row->transform(), {0, 0.5f},
                                    {80.0f * static_cast<float>(i), 0}, {72, 72});
        ui::Image(slot, "star_off");
        lit[static_cast<std::size_t>(i)] = ui::Fill("star", slot->transform());
        ui::Image(lit[static_cast<std::size_t>(i)], "star_on");
    }
    return lit;
}

}  // namespace

void BuildMuscleUpPopup(Transform* canvas) {
    GameObject* panel = nullptr;
    auto* up = RewardPopupShell<UIMuscleUp>(canvas, "UIMuscleUp", "MUSCLE UP!", {900, kPanelHeight},
                                            -800, panel);
    Transform* t = panel->transform();

    // The part: icon and name.
    GameObject* icon = ui::Rect("imgIcon", t, kTop, {0, -150}, {230, 230});
    up->imgIcon = {ui::Image(icon, "icon_arm")};
    up->txtNamePart =
        ui::Label(ui::Rect("txtNamePart", t, kTop, {0, -390}, {600, 80}), "Arm", 64, ui::kInk);
    up->txtNamePart->outlineWidth = 0;

    // The muscle value, old > new, and the gain.
    up->txtMuscleOld =
        ui::Label(ui::Rect("txtMuscleOld", t, kTop, {-200, -500}, {240, 90}), "100", 72, ui::kInk);
    ui::Label(ui::Rect("to", t, kTop, {0, -500}, {120, 90}), ">", 72, ui::kGold);
    up->txtMuscleNew =
        ui::Label(ui::Rect("txtMuscleNew", t, kTop, {200, -500}, {240, 90}), "110", 80, ui::kGold);
    up->txtMuscleIncress = ui::Label(ui::Rect("txtMuscleIncress", t, kTop, {0, -600}, {300, 80}),
                                     "+10", 60, {0.3f, 0.8f, 0.35f, 1});

    // Stars, old and new.
    up->starOld = StarRow("starOld", t, {-200, -700});
    up->starNew = StarRow("starNew", t, {200, -700});
}
