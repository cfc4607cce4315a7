/*
 * Turns a distance along a path into a point. The constructor samples each segment and stores
 * running lengths; At binary-searches them for the interval holding the distance, then gives
 * OnSegment the matching segment and parameter. Within an interval, distance is taken as linear in
 * the parameter, so more samples give steadier speed on curves.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

TweenPath::TweenPath(std::vector<glm::vec3> points, PathType type, int resolution)
    : points_(std::move(points)),
      type_(type),
      samplesPerSegment_(type == PathType::Linear ? 1 : std::max(resolution, 1)) {
    // With fewer than two points lengths_ stays empty, and At falls back to the lone point or
    // zero.
    if (points_.size() < 2) return;
    lengths_.push_back(0.0f);
    glm::vec3 previous = points_.front();
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        for (int k = 1; k <= samplesPerSegment_; ++k) {
            const glm::vec3 p = OnSegment(i, static_cast<float>(k) / samplesPerSegment_);
            lengths_.push_back(lengths_.back() + glm::distance(previous, p));
            previous = p;
        }
    }
}

glm::vec3 TweenPath::OnSegment(std::size_t i, float u) const {
    const glm::vec3& p1 = points_[i];
    const glm::vec3& p2 = points_[i + 1];
    if (type_ == PathType::Linear) return p1 + (p2 - p1) * u;
    // The ends get a mirrored neighbour, so the curve leaves the first point
    // and reaches the last heading along the end segments.
    const glm::vec3 p0 = i > 0 ? points_[i - 1] : 2.0f * p1 - p2;
    const glm::vec3 p3 = i + 2 < points_.size() ? points_[i + 2] : 2.0f * p2 - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Uniform Catmull-Rom: u = 0 gives exactly p1 and u = 1 gives p2, so neighbouring segments
    // meet.
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

glm::vec3 TweenPath::At(float progress) const {
    if (points_.empty()) return glm::vec3(0.0f);
    if (lengths_.empty() || length() <= 0.0f) return points_.front();
    if (progress <= 0.0f) return points_.front();
    if (progress >= 1.0f) return points_.back();
    const float target = progress * length();
    // The first sample at or beyond the distance; the point lies between it
    // and the sample before.
    const auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), target);
    // The search skips the leading 0, so sample is at least 1 and sample - 1 is valid.
    const std::size_t sample = static_cast<std::size_t>(it - lengths_.begin());
    const float before = lengths_[sample - 1];
    const float span = *it - before;
    const float within = span > 0.0f ? (target - before) / span : 0.0f;
    // With 10 samples per segment, sample 14 gives segment 1 and k = 3; within = 0.5 then makes u
    // 0.35.
    const std::size_t segment = (sample - 1) / samplesPerSegment_;
    const int k = static_cast<int>((sample - 1) % samplesPerSegment_);
    return OnSegment(segment, (static_cast<float>(k) + within) / samplesPerSegment_);
}

}  // namespace engine
