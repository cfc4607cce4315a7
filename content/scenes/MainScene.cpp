// The permanent main scene, screen by screen in the order they are made.
// Each builder lives in its own file under content/scenes/main/.
#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupCharacter.h"
#include "content/scenes/main/Screens.h"

void BuildMainScene(engine::Scene&, const GameContent& content) {
    BuildManagers(content);

    // Screens on the main canvas sit under the popups.
    engine::GameObject* canvas = ui::Canvas("Canvas", 0);
    engine::GameObject* popups = ui::Canvas("PopupCanvas", 10);
    // Popups are panels in the middle of the screen: their dimmed backdrop
    // reaches under a notch too.
    popups->GetComponent<engine::Canvas>()->keepSafeArea = false;

    // Popups.
    BaseUI* settings = BuildSettingsPopup(popups->transform());
    BaseUI* removeAds = BuildRemoveAdsPopup(popups->transform());
    BuildMuscleUpPopup(popups->transform());
    BuildUnlockDumbellPopup(popups->transform());
    const PopupCharacter character = BuildPopupCharacter();
    BaseUI* tournamentInfo = BuildInfoBattlePopup(popups->transform(), character);
    BuildResultPopup(popups->transform(), character);

    // The idle screen.
    UIMainIdle* panel = BuildUpgradePanel(canvas->transform(), tournamentInfo);
    BuildHud(canvas->transform(), {settings, removeAds}, panel);

    // The match.
    BuildKegTossingScreen(canvas->transform());

    // Over everything.
    BuildLoadingScreen();
    BuildNoticeLine();
    BuildFpsCounter();

    // Services: the ad facade and analytics, the ad screen and the offline cover.
    BuildServices();
}

const std::vector<const ui::ScreenFile*>& ScreenLayoutFiles() {
    // One line a screen, so that a new screen is a one-line change.
    // clang-format off
    static const std::vector<const ui::ScreenFile*> files = {
        &UpgradePanelFile(),
        &HudFile(),
        &LoadingScreenFile(),
        &KegTossingScreenFile(),
        &SettingsPopupFile(),
        &RemoveAdsPopupFile(),
        &MuscleUpPopupFile(),
        &UnlockDumbellPopupFile(),
        &InfoBattlePopupFile(),
        &ResultPopupFile(),
        &NoticeLineFile(),
        &FpsCounterFile(),
        &AdScreenFile(),
        &OfflineCoverFile(),
    };
    // clang-format on
    return files;
}

std::vector<std::string> CheckScreenLayouts(const std::filesystem::path& contentDir) {
    std::vector<std::string> faults;
    for (const ui::ScreenFile* screen : ScreenLayoutFiles()) {
        std::vector<std::string> more = ui::CheckScreen(contentDir, *screen);
        faults.insert(faults.end(), more.begin(), more.end());
    }
    return faults;
}
