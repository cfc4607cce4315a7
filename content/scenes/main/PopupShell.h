#pragma once

// The frame every popup shares, and the parts of the popups that pay a
// reward. A popup's file (content/ui/) holds its whole layout, frame
// included: the root (the dimmed full-screen backdrop that catches the
// pointer) with the framed panel and its title, then the popup's own
// content. Its builder wires the frame here and the rest by name.

#include <vector>

#include "content/scenes/UiLayout.h"
#include "engine/core/GameObject.h"

class BaseUI;
class RewardPopup;

struct Popup {
    engine::GameObject* root;  // named after the popup's component; holds it
    BaseUI* base;
};

// What a popup's file must hold: the frame's panel, then `own`.
ui::ScreenFile PopupFile(const char* file, std::vector<ui::Need> own);
// A reward popup's: the frame, the reward amount ("reward/txtMoney") and the
// x5 and no-thanks buttons ("btnReward", "btnNotks"), then `own`.
ui::ScreenFile RewardPopupFile(const char* file, std::vector<ui::Need> own);

// Makes the layout's root a popup: the canvas group and the BaseUI that
// fade it, its panel popping in with the open and close sounds, and the
// "popIn" entrances of the file on every show.
Popup PopupShell(const ui::Layout& layout);

// The round X in the panel's top right corner ("btnClose") hides the popup.
// Popups that pay a reward have none: their ways out are their reward
// buttons.
void CloseButton(const Popup& popup, const ui::Layout& layout);

// Dresses a reward popup from its file: its own closing sound, the reward
// amount and the x5 and no-thanks buttons.
void RewardParts(const Popup& popup, RewardPopup* reward, const ui::Layout& layout);

// A popup whose component `P` is a RewardPopup.
template <class P>
P* RewardPopupShell(const ui::Layout& layout) {
    const Popup popup = PopupShell(layout);
    P* reward = popup.root->AddComponent<P>();
    RewardParts(popup, reward, layout);
    return reward;
}
