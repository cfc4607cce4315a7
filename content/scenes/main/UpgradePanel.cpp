// The upgrade panel of the idle screen: the stat buttons, the stamina bar,
// the part selector and the tournament button. Its layout is
// content/ui/upgrade_panel.json; this file wires the objects by name.
#include "content/scenes/UiLayout.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/core/GameFolders.h"
#include "game/idle_ui/UIMainIdle.h"

using engine::GameObject;
using Kind = ui::Need::Kind;

namespace {

// The order is a contract: BuildUpgradePanel pairs entry i here with entry i of its arrays of
// panel fields, so index 1 ties "btnSpeed" to btnSpeed, txtLevelSpeed and the rest. Reordering one
// side alone would wire a button to another stat's fields.
const char* const kStats[] = {"btnStamina", "btnSpeed", "btnWeight"};
// Paired by index with the button and star arrays in BuildUpgradePanel, just as the stats are.
const char* const kParts[] = {"btnArm", "btnLeg", "btnBody"};
// Paths relative to a part's button; the position in this list becomes the star's index in the
// panel's array.
const char* const kStars[] = {"star0/fill", "star1/fill", "star2/fill"};  // of each part

// Joins a parent and a child into a layout path: "btnSpeed" and "txtLevel" give
// "btnSpeed/txtLevel". File() and BuildUpgradePanel both build their paths with it, so what is
// declared and what is looked up stay the same.
std::string Under(const char* parent, const char* name) {
    return std::string(parent) + "/" + name;
}

// The sprites the panel swaps on its buttons.
void Faces(UIMainIdle* panel) {
    // Two sets of three, one for the button's face and one for the icon's background, each
    // covering the same states: default, not enough money and max.
    panel->sprUpgradeDefault = engine::SpriteLibrary::Get("button_green");
    panel->sprUpgradeNotEnoughMoney = engine::SpriteLibrary::Get("button_gray");
    panel->sprUpgradeMax = engine::SpriteLibrary::Get("button_orange");
    panel->sprBgIconDefault = engine::SpriteLibrary::Get("icon_bg_default");
    panel->sprBgIconNotEnoughMoney = engine::SpriteLibrary::Get("icon_bg_disabled");
    panel->sprBgIconMax = engine::SpriteLibrary::Get("icon_bg_max");
}

// Declares the objects that BuildUpgradePanel looks up, 38 in all: 8 buttons, 15 stat children, 9
// stars, 5 plain objects and the stamina image. A lookup added there needs its entry here, with
// the component type it asks for as the kind.
ui::ScreenFile File() {
    ui::ScreenFile screen{"upgrade_panel.json", {}};
    auto& needs = screen.needs;
    for (const char* name : kStats) needs.push_back({name, Kind::Button});
    for (const char* name : kParts) needs.push_back({name, Kind::Button});
    needs.push_back({"btnHideSelectType", Kind::Button});
    needs.push_back({"btnTournament", Kind::Button});
    for (const char* stat : kStats) {
        needs.push_back({Under(stat, "imgBgIcon"), Kind::Image});
        needs.push_back({Under(stat, "txtLevel"), Kind::Text});
        needs.push_back({Under(stat, "objDefault/txtMoney"), Kind::Text});
        // No kind is given where the panel needs just the object, fetched with Find rather than
        // Get.
        needs.push_back({Under(stat, "objDefault")});
        needs.push_back({Under(stat, "objMax")});
    }
    for (const char* part : kParts)
        for (const char* star : kStars) needs.push_back({Under(part, star), Kind::Image});
    for (const char* name : {"parentButtonUpgrade", "parentButtonTypePart", "Arrow",
                             "iconNotiFight", "parentProgressStamina"})
        needs.push_back({name});
    needs.push_back({"imgProgressStamina", Kind::Image});
    return screen;
}

}  // namespace

const ui::ScreenFile& UpgradePanelFile() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const ui::ScreenFile file = File();
    return file;
}

UIMainIdle* BuildUpgradePanel(engine::Transform* canvas, BaseUI* tournamentInfo) {
    const ui::Layout layout =
        ui::Layout::Build(GameFolders::ContentDir(), UpgradePanelFile(), canvas);
    // Leaves before any component is added; the caller receives null in place of a panel.
    if (!layout.root()) return nullptr;  // the content check has named the fault
    GameObject* root = layout.root();
    root->AddComponent<engine::CanvasGroup>();
    root->AddComponent<BaseUI>();
    auto* panel = root->AddComponent<UIMainIdle>();
    Faces(panel);

    // The three stat buttons along the bottom.
    panel->parentButtonUpgrade = layout.Find("parentButtonUpgrade");
    // These arrays hold the addresses of the panel's fields, so the loop below assigns the fields
    // themselves through them. Each lists stamina, speed, weight, in the order of kStats.
    engine::Button** buttons[] = {&panel->btnStamina, &panel->btnSpeed, &panel->btnWeight};
    engine::Image** iconBgs[] = {&panel->imgBgIconStamina, &panel->imgBgIconSpeed,
                                 &panel->imgBgIconWeight};
    engine::Text** levels[] = {&panel->txtLevelStamina, &panel->txtLevelSpeed,
                               &panel->txtLevelWeight};
    engine::Text** prices[] = {&panel->txtMoneyStamina, &panel->txtMoneySpeed,
                               &panel->txtMoneyWeight};
    GameObject** defaults[] = {&panel->objDefaultStamina, &panel->objDefaultSpeed,
                               &panel->objDefaultWeight};
    GameObject** maxes[] = {&panel->objMaxStamina, &panel->objMaxSpeed, &panel->objMaxWeight};
    // The bound is the length of kStats and of all six arrays above; a fourth stat has to extend
    // every one of them.
    for (int i = 0; i < 3; ++i) {
        const char* stat = kStats[i];
        *buttons[i] = layout.Get<engine::Button>(stat);
        *iconBgs[i] = layout.Get<engine::Image>(Under(stat, "imgBgIcon"));
        *levels[i] = layout.Get<engine::Text>(Under(stat, "txtLevel"));
        *prices[i] = layout.Get<engine::Text>(Under(stat, "objDefault/txtMoney"));
        *defaults[i] = layout.Find(Under(stat, "objDefault"));
        *maxes[i] = layout.Find(Under(stat, "objMax"));
    }

    // The stamina bar above them, coloured by the panel from its first colour.
    panel->parentProgressStamina = layout.Find("parentProgressStamina");
    panel->imgProgressStamina = layout.Get<engine::Image>("imgProgressStamina");
    panel->imgProgressStamina->color = panel->colorStaminas[0];

    // The part selector with its stars, marker arrow and toggle.
    panel->parentButtonTypePart = layout.Find("parentButtonTypePart");
    // Same scheme as the stats: addresses of fields, in the order of kParts.
    engine::Button** parts[] = {&panel->btnArm, &panel->btnLeg, &panel->btnBody};
    std::array<engine::Image*, 3>* stars[] = {&panel->imgStarArm, &panel->imgStarLeg,
                                              &panel->imgStarBody};
    for (int i = 0; i < 3; ++i) {
        *parts[i] = layout.Get<engine::Button>(kParts[i]);
        // Star s of part i: i = 1, s = 2 looks up "btnLeg/star2/fill" and stores it in
        // imgStarLeg[2].
        for (int s = 0; s < 3; ++s)
            (*stars[i])[static_cast<std::size_t>(s)] =
                layout.Get<engine::Image>(Under(kParts[i], kStars[s]));
    }
    // The panel keeps the arrow's rect, not its object, hence the conversion.
    panel->Arrow = engine::RectOf(layout.Find("Arrow"));
    panel->btnHideSelectType = layout.Get<engine::Button>("btnHideSelectType");

    // The tournament button on the left, with its badge.
    auto* fight = layout.Get<engine::Button>("btnTournament");
    // The handler keeps a copy of the pointer, so the info popup must be built before this panel
    // and must still exist whenever the button is pressed.
    fight->onClick.AddListener([tournamentInfo] { tournamentInfo->ShowPopup(true); });
    // The panel holds this button as an object, unlike the stat and part buttons, so the component
    // is used for the listener first.
    panel->btnTournament = fight->gameObject();
    panel->iconNotiFight = layout.Find("iconNotiFight");
    return panel;
}
