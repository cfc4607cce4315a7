#pragma once

// Picking one of a mesh's detail levels (Mesh::detail) by how much of the
// screen it covers, as a LOD group does.
//
// Screen coverage is the share of the view's height that the mesh's longest
// side spans, counted on a screen kDetailReferenceHeight pixels high: the same
// figure on a smaller screen covers fewer pixels and so less, and needs fewer
// triangles. A level is drawn while the coverage is at least its threshold;
// below the last threshold nothing is drawn.

#include <span>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// The phone's own height in pixels, the one the interface is laid out for.
inline constexpr float kDetailReferenceHeight = 1920.0f;

// How far past a threshold the coverage must go before the level changes, as
// a share of the threshold: a mesh at a border does not flicker between two.
inline constexpr float kDetailHysteresis = 0.1f;

// The camera a draw list is gathered for, as the coverage needs it.
struct DetailView {
    glm::mat4 worldToView{1.0f};  // GL eye space: the view looks down -Z
    // Coverage of a side of length 1 at distance 1: the projection's vertical
    // scale times the viewport's height over twice the reference height.
    float scale = 0.0f;

    static DetailView Of(const glm::mat4& worldToView, const glm::mat4& projection,
                         float viewportHeightPixels);
};

// The coverage of a mesh whose longest side is `size` (in its own space)
// with its middle at `centre`, placed by `localToWorld`. A mesh reaching to
// or behind the camera covers everything.
float ScreenCoverage(float size, const glm::vec3& centre, const glm::mat4& localToWorld,
                     const DetailView& view);
// The longest side of a box.
float LongestSide(const Bounds& box);

// The level to draw at a coverage, given the thresholds (the full mesh's
// first, falling) and the level drawn last (-1 for none yet). Returns
// thresholds.size() when the mesh is too small to draw at all.
int PickDetailLevel(std::span<const float> thresholds, float coverage, int previous);

}  // namespace engine
