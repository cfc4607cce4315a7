/*
 * Turns a mesh's size and placement into a share of the screen, then into the level to draw.
 * LongestSide and a DetailView feed ScreenCoverage, whose result goes to PickDetailLevel. Nothing
 * is stored here: the caller keeps the level drawn last.
 */
#include "engine/render/DetailLevel.h"

#include <algorithm>
#include <limits>

namespace engine {

DetailView DetailView::Of(const glm::mat4& worldToView, const glm::mat4& projection,
                          float viewportHeightPixels) {
    // With projection[1][1] at 1.732 (60 degrees vertically), a 1920-pixel viewport gives 0.866
    // and a 960-pixel one 0.433.
    return {worldToView, projection[1][1] * viewportHeightPixels / (2.0f * kDetailReferenceHeight)};
}

float LongestSide(const Bounds& box) {
    const glm::vec3 size = box.max - box.min;
    return std::max(size.x, std::max(size.y, size.z));
}

float ScreenCoverage(float size, const glm::vec3& centre, const glm::mat4& localToWorld,
                     const DetailView& view) {
    const float scale = std::max(
        glm::length(glm::vec3(localToWorld[0])),
        std::max(glm::length(glm::vec3(localToWorld[1])), glm::length(glm::vec3(localToWorld[2]))));
    const float worldSize = size * scale;
    const glm::vec4 eye = view.worldToView * (localToWorld * glm::vec4(centre, 1.0f));
    const float depth = -eye.z;
    // This also keeps a zero or negative depth out of the division below.
    if (depth <= worldSize * 0.5f) return std::numeric_limits<float>::max();
    return worldSize / depth * view.scale;
}

// With thresholds 0.5 and 0.2 and level 1 drawn last, level 0 needs a coverage of about 0.55, and
// level 2, which draws nothing, one below about 0.18.
int PickDetailLevel(std::span<const float> thresholds, float coverage, int previous) {
    const int count = static_cast<int>(thresholds.size());
    if (count == 0) return 0;
    const auto at = [&](int level) { return thresholds[static_cast<std::size_t>(level)]; };
    if (previous < 0 || previous > count) {
        int level = 0;
        while (level < count && coverage < at(level)) ++level;
        return level;
    }
    // From the level drawn last, step finer while well above the next finer
    // level's threshold, and coarser while well below this one's.
    int level = previous;
    while (level > 0 && coverage >= at(level - 1) * (1.0f + kDetailHysteresis)) --level;
    while (level < count && coverage < at(level) * (1.0f - kDetailHysteresis)) ++level;
    return level;
}

}  // namespace engine
