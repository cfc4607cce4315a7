#pragma once

// The frame every popup shares, and the reward buttons of the popups that pay.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "glm/vec2.hpp"

class BaseUI;

// Dresses `popup` as a popup: a dimmed full-screen backdrop that catches the
// pointer, and a framed panel with a title that pops in. Sets `base` to the
// popup's BaseUI and returns the panel.
engine::GameObject* PopupShell(engine::GameObject* popup, const std::string& title,
                               glm::vec2 panelSize, BaseUI*& base);

// The round X in the panel's top right corner that hides the popup. Popups
// that pay a reward have none: their ways out are their reward buttons.
void CloseButton(engine::GameObject* panel, BaseUI* base);

// The reward amount on a dark pill with a coin, `y` below the panel's top;
// returns its label.
engine::Text* RewardAmount(engine::GameObject* panel, float y);

// The two buttons of a reward popup: five times after an ad, or plain. They
// take the lowest 340 units of the panel; the content must end above them.
void RewardButtons(engine::GameObject* popup, float panelHeight, BaseUI* base,
                   engine::Button*& reward, engine::Button*& plain);
