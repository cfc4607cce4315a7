/*
 * Turns world and screen points into canvas positions by first reducing them to a viewport point,
 * then scaling its offset from the centre by the canvas's size. World points go through the
 * camera's view and projection matrices, screen points are divided by the framebuffer size, and
 * both paths end in ViewportToCanvasPosition. Nothing is kept between calls. A missing camera,
 * canvas rectangle or screen size gives the zero vector, which is also the valid result for the
 * canvas centre.
 */
#include "game/presentation/CanvasPositioningExtensions.h"

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

glm::vec3 CanvasPositioningExtensions::WorldToViewportPoint(const engine::Camera& camera,
                                                            const glm::vec3& worldPosition) {
    const glm::vec4 eye = camera.worldToCameraMatrix() * glm::vec4(worldPosition, 1.0f);
    const glm::vec4 clip =
        camera.ProjectionMatrix(camera.AspectOn(engine::Input::screenSize)) * eye;
    // A point behind the camera projects mirrored; its w is negative, and
    // dividing by it keeps the mirrored side, as a screen projection does.
    const float w = clip.w != 0.0f ? clip.w : 1e-6f;
    // The division leaves -1 to 1 across the view, so halving and adding 0.5 gives 0 to 1: 0.5
    // becomes 0.75.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 CanvasPositioningExtensions::WorldToCanvasPosition(const engine::Canvas* canvas,
                                                             const glm::vec3& worldPosition,
                                                             const engine::Camera* camera,
                                                             bool useNormalizeViewPort) {
    if (!camera) camera = engine::Camera::main();
    if (!camera) return glm::vec3(0.0f);
    glm::vec3 viewport = WorldToViewportPoint(*camera, worldPosition);
    if (useNormalizeViewPort) {
        // The rectangle holds its offset in x and y and its size in z and w. For a camera on the
        // right half, (0.5, 0, 0.5, 1), a viewport x of 0.5 becomes 0.75.
        viewport.x = viewport.x * camera->rect.z + camera->rect.x;
        viewport.y = viewport.y * camera->rect.w + camera->rect.y;
    }
    return ViewportToCanvasPosition(canvas, viewport);
}

glm::vec3 CanvasPositioningExtensions::ViewportToCanvasPosition(const engine::Canvas* canvas,
                                                                const glm::vec3& viewportPosition) {
    const engine::RectTransform* rect = canvas ? engine::RectOf(canvas->gameObject()) : nullptr;
    if (!rect) return glm::vec3(0.0f);
    const glm::vec2 size = rect->sizeDelta;
    // Moves the origin from the bottom left corner to the centre: on a canvas 1000 units wide,
    // 0.75 gives 250.
    return {(viewportPosition.x - 0.5f) * size.x, (viewportPosition.y - 0.5f) * size.y, 0.0f};
}

glm::vec3 CanvasPositioningExtensions::ScreenToCanvasPosition(const engine::Canvas* canvas,
                                                              const glm::vec3& screenPosition) {
    const glm::vec2 screen = engine::Input::screenSize;
    if (screen.x <= 0.0f || screen.y <= 0.0f) return glm::vec3(0.0f);
    return ViewportToCanvasPosition(
        canvas, {screenPosition.x / screen.x, screenPosition.y / screen.y, 0.0f});
}
