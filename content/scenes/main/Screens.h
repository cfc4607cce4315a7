#pragma once

// The main scene's screens, one builder per screen, one file per builder in
// this folder. A new screen gets its own file with a Build... function
// declared here and one line in BuildMainScene (content/scenes/MainScene.cpp),
// which lists every screen in the order it is made.

#include "content/scenes/UiLayout.h"
#include "engine/core/Transform.h"
#include "game/training/ContentLoader.h"

class BaseUI;
class UIMainIdle;
struct PopupCharacter;

// Managers with no screen of their own: sound, effects, game state, scene
// flow and the training data.
void BuildManagers(const GameContent& content);

// Popups, built on the popup canvas. Each returns its popup when another
// screen opens it.
BaseUI* BuildSettingsPopup(engine::Transform* canvas);
BaseUI* BuildRemoveAdsPopup(engine::Transform* canvas);
void BuildMuscleUpPopup(engine::Transform* canvas);
void BuildUnlockDumbellPopup(engine::Transform* canvas);
// What the settings, no-ads and milestone popups wire from their layout files.
const ui::ScreenFile& SettingsPopupFile();
const ui::ScreenFile& RemoveAdsPopupFile();
const ui::ScreenFile& MuscleUpPopupFile();
const ui::ScreenFile& UnlockDumbellPopupFile();

// The tournament: the info popup that the upgrade panel's tournament button
// opens, and the match result popup, both with the character on them.
BaseUI* BuildInfoBattlePopup(engine::Transform* canvas, const PopupCharacter& character);
void BuildResultPopup(engine::Transform* canvas, const PopupCharacter& character);
// What the tournament popups wire from their layout files.
const ui::ScreenFile& InfoBattlePopupFile();
const ui::ScreenFile& ResultPopupFile();

// The idle screen, built on the main canvas: the upgrade panel along the
// bottom and sides (its tournament button opens `tournamentInfo`), and the
// HUD counters along the top.
UIMainIdle* BuildUpgradePanel(engine::Transform* canvas, BaseUI* tournamentInfo);
// What the upgrade panel wires from its layout file.
const ui::ScreenFile& UpgradePanelFile();
struct HudPopups {
    BaseUI* settings;
    BaseUI* removeAds;
};
void BuildHud(engine::Transform* canvas, HudPopups popups, UIMainIdle* panel);
// What the HUD wires from its layout file.
const ui::ScreenFile& HudFile();

// The keg tossing overlay, built on the main canvas: shown during a match.
void BuildKegTossingScreen(engine::Transform* canvas);
// What the keg tossing overlay wires from its layout file.
const ui::ScreenFile& KegTossingScreenFile();

// Screens on canvases of their own, over everything else.
void BuildLoadingScreen();
// What the loading screen wires from its layout file.
const ui::ScreenFile& LoadingScreenFile();
void BuildNoticeLine();
// What the notice line wires from its layout file.
const ui::ScreenFile& NoticeLineFile();
void BuildFpsCounter();
// What the frame counter wires from its layout file.
const ui::ScreenFile& FpsCounterFile();

// The services: the ad facade and its formats, analytics, remote config and
// app tracking, with the screens of their own (the local ad network's ads,
// the offline cover).
void BuildServices();
// What the local ad network's screen and the offline cover wire from their
// layout files.
const ui::ScreenFile& AdScreenFile();
const ui::ScreenFile& OfflineCoverFile();
