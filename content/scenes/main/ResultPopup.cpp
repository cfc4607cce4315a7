// The match result popup: the character (happy or sad), and a win page and a
// loss page, each with its title, its reward and its two ways back to
// training. Like every popup that pays, it has no close button.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupCharacter.h"
#include "content/scenes/main/PopupShell.h"
#include "content/scenes/main/Screens.h"
#include "engine/ui/UIDraw.h"
#include "game/core/BaseUI.h"
#include "game/tournament/UIResult.h"

using engine::GameObject;
using engine::Transform;
using ui::kTop;

namespace {

constexpr float kPanelHeight = 1300;

struct Page {
    GameObject* root;
    engine::Text* reward;
    engine::Button* ads;
    engine::Button* plain;
};

Page BuildPage(const std::string& name, GameObject* panel, BaseUI* base, const std::string& title,
               glm::vec4 titleColor, const std::string& line, const std::string& suffix) {
    GameObject* page = ui::Fill(name, panel->transform());
    Transform* t = page->transform();
    engine::Text* heading =
        ui::Label(ui::Rect("title", t, kTop, {0, -30}, {800, 120}), title, 96, titleColor);
    heading->outlineWidth = 6;
    heading->outlineColor = {0.16f, 0.12f, 0.28f, 0.95f};
    engine::Text* text =
        ui::Label(ui::Rect("txtLine", t, kTop, {0, -700}, {760, 70}), line, 44, ui::kInk);
    text->outlineWidth = 0;
    Page out{page, RewardAmount(page, -790), nullptr, nullptr};
    RewardButtons(page, kPanelHeight, base, out.ads, out.plain);
    out.ads->gameObject()->SetName("btnAds" + suffix);
    out.plain->gameObject()->SetName("btnNoThank" + suffix);
    return out;
}

}  // namespace

void BuildResultPopup(Transform* canvas, const PopupCharacter& character) {
    const Popup shell = PopupShell(canvas, "UIResult", "", {900, kPanelHeight});
    GameObject* popup = shell.root;
    GameObject* panel = shell.panel;
    BaseUI* base = shell.base;
    auto* result = popup->AddComponent<UIResult>();

    character.StandOn(panel, -170, base);

    const Page win = BuildPage("objWin", panel, base, "VICTORY!", ui::kGold,
                               "You move up the tournament ladder!", "Win");
    const Page lose = BuildPage("objLose", panel, base, "DEFEAT", {0.95f, 0.42f, 0.42f, 1.0f},
                                "Train harder and try again!", "Lose");
    result->objWin = win.root;
    result->txtRewardWin = win.reward;
    result->btnAdsWin = win.ads;
    result->btnNoThankWin = win.plain;
    result->objLose = lose.root;
    result->txtRewardLose = lose.reward;
    result->btnAdsLose = lose.ads;
    result->btnNoThankLose = lose.plain;
    lose.root->SetActive(false);
}
