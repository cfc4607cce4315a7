#pragma once

// The frame every popup shares, and the parts of the popups that pay a
// reward. A new popup builder starts from PopupShell (or RewardPopupShell)
// and fills the panel.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "glm/vec2.hpp"

class BaseUI;
class RewardPopup;

struct Popup {
    engine::GameObject* root;   // named after the popup's component; holds it
    engine::GameObject* panel;  // the framed panel the content goes on
    BaseUI* base;
};

// A popup named `name` on `canvas`: a dimmed full-screen backdrop that
// catches the pointer, and a framed panel with a title that pops in.
Popup PopupShell(engine::Transform* canvas, const std::string& name, const std::string& title,
                 glm::vec2 panelSize);

// The round X in the panel's top right corner that hides the popup. Popups
// that pay a reward have none: their ways out are their reward buttons.
void CloseButton(const Popup& popup);

// The reward amount on a dark pill with a coin, `y` below the panel's top;
// returns its label.
engine::Text* RewardAmount(engine::GameObject* panel, float y);

// The x5 and no-thanks buttons along the lowest 340 units of a panel
// `panelHeight` high centred on `parent`, popping in after `base` shows.
void RewardButtons(engine::GameObject* parent, float panelHeight, BaseUI* base,
                   engine::Button*& reward, engine::Button*& plain);

// Dresses a reward popup: its own closing sound, the reward amount `amountY`
// below the panel's top and, along the panel's lowest 340 units, the x5 and
// the no-thanks buttons (direct children of the popup, so a script names
// them "UIMuscleUp/btnNotks"). The content must end above them.
void RewardParts(const Popup& popup, RewardPopup* reward, float amountY);

// A popup whose component `P` is a RewardPopup.
template <class P>
P* RewardPopupShell(engine::Transform* canvas, const std::string& name, const std::string& title,
                    glm::vec2 panelSize, float amountY, engine::GameObject*& panel) {
    const Popup popup = PopupShell(canvas, name, title, panelSize);
    P* reward = popup.root->AddComponent<P>();
    RewardParts(popup, reward, amountY);
    panel = popup.panel;
    return reward;
}
