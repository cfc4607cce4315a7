#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class PathType {
    Linear,      // straight segments between the points
    CatmullRom,  // a smooth curve through every point
};

// A path through points, walked by distance: progress 0.5 is half of the
// path's length, so a linear ease moves at constant speed however unevenly
// the points are spaced.
class TweenPath {
public:
    // `resolution`: samples per curved segment used to measure its length.
    TweenPath(std::vector<glm::vec3> points, PathType type, int resolution = 10);

    // The point at `progress` (clamped to [0, 1]) of the length.
    glm::vec3 At(float progress) const;
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

private:
    // The point at parameter u in [0, 1] of segment i (from points_[i] to points_[i + 1]).
    glm::vec3 OnSegment(std::size_t i, float u) const;

    std::vector<glm::vec3> points_;
    PathType type_;
    int samplesPerSegment_;
    std::vector<float> lengths_;  // length from the start to each sample
};

}  // namespace engine
