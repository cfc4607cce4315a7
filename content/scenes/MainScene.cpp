// The permanent main scene, screen by screen in the order they are made.
// Each builder lives in its own file under content/scenes/main/.
#include <memory>

#include "content/scenes/UiKit.h"
#include "content/scenes/main/PopupCharacter.h"
#include "content/scenes/main/Screens.h"
#include "engine/core/SceneManager.h"

void BuildMainScene(engine::Scene&, const GameContent& content) {
    // The first frame shows the loading screen alone; the rest of the scene
    // is built behind it, a part a frame, and wakes after the last part as
    // if built at once (see SceneManager::BuildLater). Over everything.
    BuildLoadingScreen();

    // What later parts hand on to the screens built after them.
    struct Made {
        engine::Transform* canvas = nullptr;
        engine::Transform* popups = nullptr;
        BaseUI* settings = nullptr;
        BaseUI* removeAds = nullptr;
        BaseUI* tournamentInfo = nullptr;
        UIMainIdle* panel = nullptr;
    };
    auto made = std::make_shared<Made>();

    engine::SceneManager::BuildLater([&content] { BuildManagers(content); });

    // Popups.
    engine::SceneManager::BuildLater([made] {
        // Screens on the main canvas sit under the popups.
        made->canvas = ui::Canvas("Canvas", 0)->transform();
        engine::GameObject* popups = ui::Canvas("PopupCanvas", 10);
        // Popups are panels in the middle of the screen: their dimmed
        // backdrop reaches under a notch too.
        popups->GetComponent<engine::Canvas>()->keepSafeArea = false;
        made->popups = popups->transform();
        made->settings = BuildSettingsPopup(made->popups);
        made->removeAds = BuildRemoveAdsPopup(made->popups);
        BuildMuscleUpPopup(made->popups);
        BuildUnlockDumbellPopup(made->popups);
    });
    engine::SceneManager::BuildLater([made] {
        const PopupCharacter character = BuildPopupCharacter();
        made->tournamentInfo = BuildInfoBattlePopup(made->popups, character);
        BuildResultPopup(made->popups, character);
    });

    // The idle screen and the match.
    engine::SceneManager::BuildLater([made] {
        made->panel = BuildUpgradePanel(made->canvas, made->tournamentInfo);
        BuildHud(made->canvas, {made->settings, made->removeAds}, made->panel);
        BuildKegTossingScreen(made->canvas);
    });

    // Over everything; then the services: the ad facade and analytics, the
    // ad screen and the offline cover.
    engine::SceneManager::BuildLater([] {
        BuildNoticeLine();
        BuildFpsCounter();
        BuildServices();
    });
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
