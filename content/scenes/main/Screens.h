#pragma once

// The main scene's screens, one builder per screen, one file per builder in
// this folder. A new screen gets its own file with a Build... function
// declared here and one line in BuildMainScene (content/scenes/MainScene.cpp),
// which lists every screen in the order it is made.

#include "engine/core/Transform.h"
#include "game/training/ContentLoader.h"

class BaseUI;
class UIMainIdle;

// Managers with no screen of their own: sound, effects, game state, scene
// flow and the training data.
void BuildManagers(const GameContent& content);

// Popups, built on the popup canvas. Each returns its popup when another
// screen opens it.
BaseUI* BuildSettingsPopup(engine::Transform* canvas);
BaseUI* BuildRemoveAdsPopup(engine::Transform* canvas);
void BuildMuscleUpPopup(engine::Transform* canvas);
void BuildUnlockDumbellPopup(engine::Transform* canvas);

// The idle screen, built on the main canvas: the upgrade panel along the
// bottom and sides, and the HUD counters along the top.
UIMainIdle* BuildUpgradePanel(engine::Transform* canvas);
struct HudPopups {
    BaseUI* settings;
    BaseUI* removeAds;
};
void BuildHud(engine::Transform* canvas, HudPopups popups, UIMainIdle* panel);

// Screens on canvases of their own, over everything else.
void BuildLoadingScreen();
void BuildNoticeLine();
