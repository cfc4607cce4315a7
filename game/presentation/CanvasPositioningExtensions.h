#pragma once

#include <glm/vec3.hpp>

#include "engine/render/Scene3D.h"
#include "engine/ui/Canvas.h"

// Where a point of the 3D view or of the screen lies on an interface canvas,
// in the canvas's reference units relative to its centre: what an interface
// element placed there with centred anchors takes as its anchored position.
class CanvasPositioningExtensions {
public:
    // `camera` none: the main camera; with neither, the canvas centre.
    // `useNormalizeViewPort` maps the camera's viewport point into its
    // viewport rectangle on the screen, for a camera that draws to part of
    // the screen.
    static glm::vec3 WorldToCanvasPosition(const engine::Canvas* canvas,
                                           const glm::vec3& worldPosition,
                                           const engine::Camera* camera = nullptr,
                                           bool useNormalizeViewPort = false);
    // (0, 0) bottom left to (1, 1) top right of the canvas.
    static glm::vec3 ViewportToCanvasPosition(const engine::Canvas* canvas,
                                              const glm::vec3& viewportPosition);
    // Framebuffer pixels, origin bottom left.
    static glm::vec3 ScreenToCanvasPosition(const engine::Canvas* canvas,
                                            const glm::vec3& screenPosition);

    // The camera's viewport point of a world position: x and y from (0, 0)
    // at the bottom left of its viewport to (1, 1) at the top right, z the
    // distance in front of the camera.
    static glm::vec3 WorldToViewportPoint(const engine::Camera& camera,
                                          const glm::vec3& worldPosition);
};
