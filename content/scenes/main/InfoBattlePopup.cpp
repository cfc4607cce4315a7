// The tournament info popup: this block's rank badge and the next one, the
// character, the coming opponent, the five battle markers with the arrow on
// the coming battle, and the fight button.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupCharacter.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/presentation/AnimHelpers.h"
#include "game/tournament/UIInfoBattle.h"

using engine::GameObject;
using engine::Transform;
using ui::kCentre;
using ui::kTop;

namespace {

constexpr float kPanelHeight = 1380;

// The rank badges, current > next.
void RankRow(UIInfoBattle* info, Transform* panel) {
    GameObject* current = ui::Rect("imgRankCurrent", panel, kTop, {-210, -120}, {176, 176});
    info->imgRankCurrent = ui::Image(current, "rank_0");
    ui::Image(ui::Rect("toNext", panel, kTop, {0, -170}, {72, 80}), "arrow_selector")->color =
        ui::kGold;
    GameObject* next = ui::Rect("imgRankNext", panel, kTop, {210, -120}, {176, 176});
    info->imgRankNext = ui::Image(next, "rank_1");
    info->imgRankNext->color = {1, 1, 1, 0.75f};  // still to be earned
}

// Five slots; the lit markers of the battles won and the coming one sit in
// them, the arrow bobs above the coming one.
void BattleRow(UIInfoBattle* info, Transform* panel) {
    GameObject* row = ui::Rect("battles", panel, kTop, {0, -1010}, {760, 130});
    ui::Sliced(row, "pill_dark");
    for (int i = 0; i < 5; ++i) {
        const float x = -300.0f + 150.0f * static_cast<float>(i);
        GameObject* slot =
            ui::Rect("slot" + std::to_string(i), row->transform(), kCentre, {x, 0}, {84, 84});
        ui::Image(slot, "circle")->color = {1, 1, 1, 0.18f};
        GameObject* marker = ui::Fill("battle" + std::to_string(i), slot->transform());
        ui::Image(marker, "battle_marker");
        info->listBattle[static_cast<std::size_t>(i)] = marker;
    }
    // The arrow's own point is the marker it points at; its picture floats above.
    GameObject* arrow =
        ui::Rect("arrowCurrentBattle", row->transform(), kCentre, {-300, 0}, {1, 1});
    GameObject* picture = ui::Rect("arrow", arrow->transform(), kCentre, {0, 84}, {56, 64});
    ui::Image(picture, "arrow_down");
    engine::DoLocalMove(picture->transform(), glm::vec3(0, 14, 0), 0.5f)
        .SetRelative()
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InOutSine);
    info->arrowCurrentBattle = arrow->transform();
}

}  // namespace

BaseUI* BuildInfoBattlePopup(Transform* canvas, const PopupCharacter& character) {
    const Popup shell = PopupShell(canvas, "UIInfoBattle", "TOURNAMENT", {900, kPanelHeight});
    CloseButton(shell);
    GameObject* popup = shell.root;
    GameObject* panel = shell.panel;
    BaseUI* base = shell.base;
    auto* info = popup->AddComponent<UIInfoBattle>();
    base->eventShow.AddListener([info] { info->OnOpen(); });
    Transform* t = panel->transform();

    RankRow(info, t);

    // The player's character, ready for the fight.
    character.StandOn(panel, -270, base);

    // The coming opponent.
    GameObject* vs = ui::Rect("vs", t, kTop, {0, -770}, {700, 150});
    ui::Sliced(vs, "panel", {0.93f, 0.91f, 1.0f, 1.0f});
    ui::Label(ui::Rect("label", vs->transform(), kTop, {0, -6}, {600, 56}), "NEXT OPPONENT", 38,
              ui::kInk)
        ->outlineWidth = 0;
    info->txtNameEnemy =
        ui::Label(ui::Rect("txtNameEnemy", vs->transform(), {0.5f, 0}, {0, 14}, {640, 80}), "", 60,
                  ui::kGold);
    info->txtNameEnemy->outlineColor = {0.16f, 0.12f, 0.28f, 0.9f};

    BattleRow(info, t);

    info->btnFight =
        ui::Button("btnFight", t, {0.5f, 0}, {0, 60}, {460, 150}, "button_red", "FIGHT!", 68);
    engine::Transform* fight = info->btnFight->transform();
    base->eventShow.AddListener([fight] {
        fight->localScale = glm::vec3(0.0f);
        engine::DoScale(fight, 1.0f, 0.4f).SetDelay(0.25f).SetEase(engine::Ease::OutBack);
    });
    return base;
}
