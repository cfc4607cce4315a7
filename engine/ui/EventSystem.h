#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

// The interface's per-frame work: lays out every canvas, routes the
// frame's pointer events to handlers, and turns the visible graphics into
// draw batches. Enter and exit are reported only while the primary button is
// down, as a touch screen would: a hovering mouse never "enters" anything.
class EventSystem {
public:
    // Joins the pointer step to the frame, with a fresh pointer state;
    // calling it twice keeps one step.
    static void Install();
    static void Uninstall();

    static bool IsPointerOverUI();

    // The topmost graphic that catches the pointer at a framebuffer pixel
    // (origin bottom-left), or none.
    static Graphic* Raycast(glm::vec2 pixel);

    // Every canvas laid out for the current screen size.
    static void LayoutAll();

    // Centre of an interface object on screen in input coordinates (pixels,
    // origin top-left), for scripted clicks. None for non-interface objects.
    static std::optional<glm::vec2> ScreenPointOf(GameObject* object);
    // True when a press at that centre lands on the object or on one of its
    // children: nothing covers it, so a scripted click would reach it.
    static bool CentreReaches(GameObject* object);

    // Root canvases in draw order, into `out` (emptied first): each caller
    // keeps its vector, so a frame allocates nothing.
    static void Canvases(std::vector<Canvas*>& out);
};

}  // namespace engine
